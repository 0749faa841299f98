// Cursor commands over the display lines and the redraw of the text rows.
#pragma once

#include <cstdint>

namespace tav {

// Which text rows redraw_text draws.
constexpr std::int16_t redraw_all = 0;            // every row that shows a line
constexpr std::int16_t redraw_from_cursor = 1;    // cursor_line and below
constexpr std::int16_t redraw_from_previous = 2;  // the line before cursor_line and below

void cursor_up();
void cursor_down();
void step_right();  // no mark handling of its own
void step_left();   // no mark handling of its own
void cursor_right();
void cursor_left();
void line_home();
void line_end();
void page_up();
void page_down();
void text_top();
void text_end();
void redraw_text(std::int16_t mode);

// Draws display line `line` (its bytes up to where the next line starts)
// on text row `row`.
void draw_text_line(std::int16_t line, std::int16_t row, std::int16_t mode);

}  // namespace tav
