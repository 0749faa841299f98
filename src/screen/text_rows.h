// The eleven text rows kept in step with top_line: the display lines they
// show, drawn from the line table.
#pragma once

#include <cstdint>

namespace tav {

// Which text rows redraw_text draws.
constexpr std::int16_t redraw_all = 0;            // every row that shows a line
constexpr std::int16_t redraw_from_cursor = 1;    // cursor_line and below
constexpr std::int16_t redraw_from_previous = 2;  // the line before cursor_line and below

void redraw_text(std::int16_t mode);

// Draws display line `line` (its bytes up to where the next line starts)
// on text row `row`.
void draw_text_line(std::int16_t line, std::int16_t row, std::int16_t mode);

}  // namespace tav
