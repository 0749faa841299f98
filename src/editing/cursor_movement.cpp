// The cursor commands over the display lines (up, down, left, right, home,
// end, page up and down, top and end of the text). Moves up and down keep
// the character column; a move past the top or bottom row scrolls by one
// row. The layout and the cursor's measure are text_buffer's; the mark, the
// redraw of the text rows and the scrolling itself are screen/'s.
#include "editing/cursor_movement.h"

#include "screen/cursor_mark.h"
#include "screen/row_drawing.h"
#include "screen/scrolling.h"
#include "screen/text_rows.h"
#include "text/geometry.h"
#include "text/text_buffer.h"

namespace tav {

void cursor_up() {
    hide_cursor_mark();
    if (cursor_line != 0) {
        --cursor_line;
        if (cursor_line < top_line) {
            scroll_text_rows(0);
            --top_line;
            draw_text_line(top_line, 0, whole_row_mode);
        }
    }
    show_cursor_mark();
}

void cursor_down() {
    update_layout(static_cast<std::int16_t>(top_line + lines_read_from_top));
    hide_cursor_mark();
    if (cursor_line < line_count - 1) {
        ++cursor_line;
        if (cursor_line >= top_line + text_rows) {
            scroll_text_rows(1);
            ++top_line;
            draw_text_line(static_cast<std::int16_t>(top_line + 10), 10, whole_row_mode);
        }
    }
    show_cursor_mark();
}

namespace {

// One character right, no mark handling of its own.
void step_right() {
    update_layout(static_cast<std::int16_t>(cursor_line + 1));
    ++cursor_column;
    // Line 1024 of a full table has no line after it in the table: the
    // step stays on it, as on the text's last line.
    if (cursor_column >= line_chars[cursor_line] && cursor_line != last_table_line) {
        cursor_column = 0;
        cursor_down();
    }
    locate_cursor();
}

}  // namespace

void step_left() {
    if (cursor_offset == 0) return;
    --cursor_column;
    if (cursor_column < 0) {
        cursor_up();
        cursor_column = static_cast<std::int16_t>(line_chars[cursor_line] - 1);
    }
    locate_cursor();
}

void cursor_right() {
    hide_cursor_mark();
    step_right();
    show_cursor_mark();
}

void cursor_left() {
    hide_cursor_mark();
    step_left();
    show_cursor_mark();
}

void line_home() {
    hide_cursor_mark();
    cursor_column = 0;
    show_cursor_mark();
}

void line_end() {
    hide_cursor_mark();
    cursor_column = line_chars[cursor_line];
    show_cursor_mark();
}

void page_up() {
    const std::int16_t r = static_cast<std::int16_t>(cursor_line - top_line);
    hide_cursor_mark();
    if (top_line > 0) {
        top_line = static_cast<std::int16_t>(top_line - text_rows);
        if (top_line < 0) top_line = 0;
        cursor_line = static_cast<std::int16_t>(top_line + r);
        redraw_text(redraw_all);
    }
    show_cursor_mark();
}

void page_down() {
    const std::int16_t r = static_cast<std::int16_t>(cursor_line - top_line);
    // Three screens from top_line: the page shown, the next one and the one
    // after it, so that line_count tells whether the next page is the last.
    update_layout(static_cast<std::int16_t>(top_line + 3 * text_rows));
    hide_cursor_mark();
    const std::int16_t last_top = static_cast<std::int16_t>(line_count - text_rows);
    if (top_line < last_top) {
        top_line = static_cast<std::int16_t>(top_line + text_rows);
        if (top_line > last_top) top_line = last_top;
        cursor_line = static_cast<std::int16_t>(top_line + r);
        if (cursor_line > line_count - 1) cursor_line = static_cast<std::int16_t>(line_count - 1);
        redraw_text(redraw_all);
    }
    show_cursor_mark();
}

void text_top() {
    hide_cursor_mark();
    cursor_line = 0;
    cursor_column = 0;
    top_line = 0;
    redraw_text(redraw_all);
    show_cursor_mark();
}

void text_end() {
    hide_cursor_mark();
    update_layout(last_table_line);
    cursor_column = 0;
    cursor_line = static_cast<std::int16_t>(line_count - 1);
    top_line = static_cast<std::int16_t>(cursor_line - 10);
    if (top_line < 0) top_line = 0;
    redraw_text(redraw_all);
    cursor_column = line_chars[cursor_line];
    show_cursor_mark();
}

}  // namespace tav
