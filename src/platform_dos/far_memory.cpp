// Far memory of the real PC: blocks from DOS (INT 21h 48h, 49h), the
// handle being the block's segment; the copies go through the string
// instructions with the block's segment in DS or ES.
#include "platform/far_memory.h"

#include "platform_dos/machine.h"

namespace pc {

FarBlock allocate_far(std::uint32_t size) {
    const std::uint32_t paragraphs = (size + 15) / 16;
    if (paragraphs > 0xFFFF) return no_far_block;
    dos::Registers r;
    r.ax = 0x4800;
    r.bx = static_cast<std::uint16_t>(paragraphs);
    r = dos::dos_call(r);
    return r.carry ? no_far_block : FarBlock{r.ax};
}

void free_far(FarBlock block) {
    if (block == no_far_block) return;
    dos::Registers r;
    r.ax = 0x4900;
    r.es = static_cast<std::uint16_t>(block);
    dos::dos_call(r);
}

void copy_to_far(FarBlock block, std::uint32_t offset, const std::uint8_t* from,
                 std::size_t count) {
    dos::copy_to_far_address(from, dos::far_at(static_cast<std::uint16_t>(block), offset), count);
}

void copy_from_far(FarBlock block, std::uint32_t offset, std::uint8_t* to, std::size_t count) {
    dos::copy_from_far_address(dos::far_at(static_cast<std::uint16_t>(block), offset), to, count);
}

}  // namespace pc
