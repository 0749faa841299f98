// The screen's geometry in mode 6: eleven text rows and the status row of
// 16 pixel lines each, the text area from x = 8.
#pragma once

#include <cstdint>

namespace tav {

constexpr std::int16_t left_x = 8;              // first pixel column of every row's text
constexpr std::int16_t top_y = 4;               // first pixel line of row 0
constexpr std::int16_t row_height = 16;         // pixel lines per row
constexpr std::int16_t status_row = 11;         // also the number of text rows
constexpr std::int16_t text_rows = status_row;  // rows 0..10 show display lines
// The display lines an edit or a move reads: those on the text rows, the
// one below them and the start of the next (its LineTable entry).
constexpr std::int16_t lines_read_from_top = text_rows + 1;
constexpr std::int16_t full_width_advance = 16;  // pixels
constexpr std::int16_t half_width_advance = 8;   // pixels
constexpr std::int16_t tab_stop_width = 64;      // pixels
constexpr std::int16_t text_width = 624;         // pixels
constexpr std::int16_t screen_right_x = 639;     // last pixel column

}  // namespace tav
