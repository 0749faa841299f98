// The cursor mark (a one-pixel bar left of the character at the cursor,
// as high as a row) with its nesting count.
#pragma once

#include <cstdint>

namespace tav {

extern std::int16_t mark_depth;     // nesting count of hide/show pairs; never above 1
extern std::uint16_t mark_enabled;  // set by the first drawing show

void show_cursor_mark();
void hide_cursor_mark();
void draw_mark_line(std::int16_t x, std::int16_t y, std::int16_t colour);
void reset_cursor_mark();  // for tests

}  // namespace tav
