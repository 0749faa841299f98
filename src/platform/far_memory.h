// Memory beyond the program's own data: a block the size of the resident
// glyphs, which the real PC cannot give inside the 64 KB its data lives in.
// The system reaches a block only through these procedures; each machine
// takes it its own way (the emulated PC from the C heap, the real one from
// DOS).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

using FarBlock = std::uintptr_t;  // a block taken; no_far_block for none
constexpr FarBlock no_far_block = 0;

// A block of `size` bytes, its contents undefined; no_far_block when the
// memory is not there.
FarBlock allocate_far(std::uint32_t size);
void free_far(FarBlock block);  // no_far_block is let be
// `count` bytes between near memory and the block from byte `offset` on.
void copy_to_far(FarBlock block, std::uint32_t offset, const std::uint8_t* from, std::size_t count);
void copy_from_far(FarBlock block, std::uint32_t offset, std::uint8_t* to, std::size_t count);

// The emulated PC only: the block's bytes, for the hosts that read what the
// system holds.
const std::uint8_t* far_bytes(FarBlock block);

}  // namespace pc
