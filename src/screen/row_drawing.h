// The one way text reaches the screen: a run of Shift-JIS bytes drawn on a
// row, half-width bytes through the graphics library's 8 x 8 text output,
// double-byte characters as 16 x 14 glyphs from the font store.
#pragma once

#include <cstdint>

namespace tav {

constexpr std::int16_t whole_row_mode = 0;
constexpr std::int16_t partial_mode = 1;

void draw_row_text(const std::uint8_t* bytes, std::int16_t count, std::int16_t row,
                   std::int16_t mode);
void clear_row(std::int16_t row);
void clear_row_from_cursor(std::int16_t row);

// Zero-terminated strings on the status row, whole-row mode.
void draw_status(const char* text);

}  // namespace tav
