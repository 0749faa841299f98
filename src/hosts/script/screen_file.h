// Screen files: the 640 x 200 screen in video memory written as a picture,
// PNG (foreground white on black) for a name ending in ".png", binary PBM
// otherwise. Used by the script host when its script runs out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/video_memory.h"

namespace hosts {

constexpr std::size_t screen_bytes = pc::bytes_per_line * pc::screen_height;  // 16000
using ScreenBits = std::array<std::uint8_t, screen_bytes>;  // 80 bytes a line, line 0 first

// Video memory in screen order: line y at byte 80 y, whatever bank it is in.
void screen_in_line_order(ScreenBits& bits);

// Writes the screen that video memory shows to `path`; false when the file
// cannot be written.
bool write_screen_file(const char* path);

}  // namespace hosts
