// The cursor mark (a one-pixel bar left of the character at the cursor,
// as high as a row) with its nesting count.
#pragma once

#include <cstdint>

namespace tav {

// The mark's nesting, with its start values: reset_cursor_mark assigns a
// fresh one.
struct CursorMarkState {
    std::int16_t mark_depth = 1;     // hide/show nesting: a show at 0 or more draws, never above 1
    std::uint16_t mark_enabled = 0;  // set by the first show that draws; hides do nothing before
};
extern CursorMarkState cursor_mark_state;
inline constexpr auto& mark_depth = cursor_mark_state.mark_depth;
inline constexpr auto& mark_enabled = cursor_mark_state.mark_enabled;

void show_cursor_mark();
void hide_cursor_mark();
void draw_mark_line(std::int16_t x, std::int16_t y, std::int16_t colour);
void reset_cursor_mark();  // for tests

}  // namespace tav
