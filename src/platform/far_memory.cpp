// Far memory of the emulated PC: blocks from the C heap, the handle being
// the block's address.
#include "platform/far_memory.h"

#include <cstdlib>
#include <cstring>

namespace pc {

FarBlock allocate_far(std::uint32_t size) {
    return reinterpret_cast<FarBlock>(std::malloc(size));
}

void free_far(FarBlock block) {
    std::free(reinterpret_cast<void*>(block));
}

void copy_to_far(FarBlock block, std::uint32_t offset, const std::uint8_t* from,
                 std::size_t count) {
    std::memcpy(reinterpret_cast<std::uint8_t*>(block) + offset, from, count);
}

void copy_from_far(FarBlock block, std::uint32_t offset, std::uint8_t* to, std::size_t count) {
    std::memcpy(to, reinterpret_cast<const std::uint8_t*>(block) + offset, count);
}

const std::uint8_t* far_bytes(FarBlock block) {
    return reinterpret_cast<const std::uint8_t*>(block);
}

}  // namespace pc
