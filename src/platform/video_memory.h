// CGA video memory of the emulated PC (segment 0xB800) in mode 6:
// 640 x 200 pixels, one bit each, bit 7 the leftmost pixel of a byte.
// Even pixel lines start at offset 0x0000, odd lines at 0x2000, 80 bytes a
// line. The system writes glyphs and scrolls here directly; the hosts read
// it back to show the screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

constexpr int screen_width = 640;                 // pixels
constexpr int screen_height = 200;                // pixel lines
constexpr std::size_t video_memory_size = 16384;  // bytes
constexpr std::size_t bytes_per_line = 80;
constexpr std::size_t odd_bank_offset = 0x2000;

extern std::array<std::uint8_t, video_memory_size> video_memory;

// Offset of the byte that holds pixel (x, y).
constexpr std::size_t video_offset(int x, int y) {
    return odd_bank_offset * static_cast<std::size_t>(y % 2) +
           bytes_per_line * static_cast<std::size_t>(y / 2) + static_cast<std::size_t>(x / 8);
}

bool pixel_at(int x, int y);  // true for a foreground pixel

}  // namespace pc
