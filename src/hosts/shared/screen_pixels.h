// The screen's one-bit pixels as the pixels of a picture, for every host
// that shows or writes a picture of the screen (the window's texture, the
// page's canvas, the PNG screen file): a set bit is the foreground, the
// most significant bit of a byte its leftmost pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/video_memory.h"

namespace hosts {

// One pixel line: the 80 bytes at `bits` as 640 pixels at `out`.
template <typename Pixel>
void line_pixels(const std::uint8_t* bits, Pixel foreground, Pixel background, Pixel* out) {
    for (std::size_t b = 0; b < pc::bytes_per_line; ++b) {
        const std::uint8_t byte = bits[b];
        for (int bit = 7; bit >= 0; --bit)
            *out++ = ((byte >> bit) & 1) != 0 ? foreground : background;
    }
}

// Pixel lines `first` to `last` of video memory, in screen order, at `out`
// (line `first` first, 640 pixels a line).
template <typename Pixel>
void screen_pixels(int first, int last, Pixel foreground, Pixel background, Pixel* out) {
    for (int y = first; y <= last; ++y) {
        line_pixels(&pc::video_memory[pc::video_offset(0, y)], foreground, background, out);
        out += pc::screen_width;
    }
}

}  // namespace hosts
