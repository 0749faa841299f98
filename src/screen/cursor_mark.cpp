// The cursor mark, a one-pixel bar as high as a row just left of the
// character at the cursor, with the nesting count that lets a command run
// other commands inside its own hide and show. Where the cursor is comes
// from the text buffer (locate_cursor).
#include "screen/cursor_mark.h"

#include "platform/graphics.h"
#include "text/geometry.h"
#include "text/text_buffer.h"

namespace tav {

CursorMarkState cursor_mark_state;  // mark_depth, mark_enabled (cursor_mark.h)

// The depth is raised by 2, not 1: an inner show (inside an outer hide,
// the depth negative) draws nothing but leaves the count at 1, as if the
// mark were on the screen, so a second inner pair after it erases and
// draws like a pair of its own and the outer show draws at the final
// position. A show that draws sets the count to 1 whatever it was: the
// mark is drawn once, the count never above 1.
void show_cursor_mark() {
    std::int16_t d = static_cast<std::int16_t>(mark_depth + 1);
    mark_depth = static_cast<std::int16_t>(mark_depth + 2);
    if (d < 1) return;
    mark_enabled = 1;
    mark_depth = 1;
    locate_cursor();
    draw_mark_line(static_cast<std::int16_t>(left_x + cursor_x - 1),
                   static_cast<std::int16_t>(top_y + cursor_y), 1);
}

void hide_cursor_mark() {
    if (!mark_enabled) return;
    --mark_depth;
    if (mark_depth == 0) {
        draw_mark_line(static_cast<std::int16_t>(left_x + cursor_x - 1),
                       static_cast<std::int16_t>(top_y + cursor_y), 0);
    }
}

void draw_mark_line(std::int16_t x, std::int16_t y, std::int16_t colour) {
    pc::set_color(colour == 1 ? 7 : colour);
    pc::move_to(x, y);
    pc::line_to(x, y + row_height - 1);
}

void reset_cursor_mark() {
    cursor_mark_state = {};
}

}  // namespace tav
