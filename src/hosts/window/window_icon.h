// The window's icon: the picture of the build's icons (tools/make_icons.cpp,
// which writes the definition from FONT.14), on its 16 x 16 grid of font
// pixels.
#pragma once

#include <array>
#include <cstdint>

namespace hosts {

constexpr int window_icon_grid = 16;  // font pixels a side
// A line a word, the most significant bit leftmost; set is white.
extern const std::array<std::uint16_t, window_icon_grid> window_icon_lines;

}  // namespace hosts
