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
#include "text/sjis_codes.h"
#include "text/text_buffer.h"

namespace tav {

namespace {

// The short way back (an undo of typing): `offset` lies before the
// cursor on its display line, at a character's start (the byte before it
// is no lead byte, so it ends a character), with no TAB between: the
// cursor steps back by the characters between, their widths taken off
// its x. False when that does not hold.
bool step_back_to(std::uint16_t offset) {
    if (offset > cursor_offset || cursor_line > layout_resume_line ||
        offset < line_start[cursor_line])
        return false;
    if (offset > line_start[cursor_line] && is_lead_byte(TextBuffer[offset - 1])) return false;
    std::int16_t chars = 0;
    std::int16_t width = 0;
    for (std::uint16_t p = offset; p < cursor_offset; ++chars) {
        if (TextBuffer[p] == tab_byte) return false;
        const std::uint16_t n = char_bytes(p);
        width =
            static_cast<std::int16_t>(width + (n == 2 ? full_width_advance : half_width_advance));
        p = static_cast<std::uint16_t>(p + n);
    }
    cursor_column = static_cast<std::int16_t>(cursor_column - chars);
    cursor_x = static_cast<std::int16_t>(cursor_x - width);
    cursor_offset = offset;
    return true;
}

// Where the line `line`, off the text rows, is shown: near the middle of
// them, or as near as the text's start or end allow.
std::int16_t top_line_showing(std::int16_t line) {
    // Enough lines to know whether the rows below the middle hold text.
    update_layout(static_cast<std::int16_t>(line + lines_read_from_top));
    std::int16_t top = static_cast<std::int16_t>(line - text_rows / 2);
    const std::int16_t last_top = static_cast<std::int16_t>(line_count - text_rows);
    if (top > last_top) top = last_top;
    if (top < 0) top = 0;
    return top;
}

}  // namespace

// The search for the offset's line starts at the cursor's own line (or the
// top row's) when the offset lies at or after it.
void place_cursor_at(std::uint16_t offset) {
    if (offset == cursor_offset) return;
    if (step_back_to(offset)) return;
    std::int16_t from = 0;
    if (cursor_line <= layout_resume_line && offset >= line_start[cursor_line]) {
        from = cursor_line;
    } else if (top_line <= layout_resume_line && offset >= line_start[top_line]) {
        from = top_line;
    }
    const TextPlace place = place_of_offset(offset, from);
    cursor_line = place.line;
    cursor_column = place.column;
    if (cursor_line < top_line || cursor_line >= top_line + text_rows) {
        top_line = top_line_showing(cursor_line);
        redraw_text(redraw_all);
    }
    locate_cursor();
}

void move_cursor_to_offset(std::uint16_t offset) {
    hide_cursor_mark();
    locate_cursor();
    place_cursor_at(offset);
    show_cursor_mark();
}

bool cursor_at_wrap_end() {
    return cursor_column > 0 && cursor_line + 1 < line_count &&
           line_start[cursor_line + 1] == cursor_offset;
}

void put_cursor_at_wrap_end(bool at_wrap_end) {
    // Measured first: the mark, where drawn, stands there.
    locate_cursor();
    if (at_wrap_end == cursor_at_wrap_end()) return;
    std::int16_t line = cursor_line;
    if (at_wrap_end) {
        // The line before must wrap into this one: it ends in no CR LF.
        if (cursor_column != 0 || cursor_line <= top_line || cursor_offset < 2 ||
            (TextBuffer[cursor_offset - 2] == cr_byte && TextBuffer[cursor_offset - 1] == lf_byte))
            return;
        --line;
    } else {
        if (cursor_line + 1 >= top_line + text_rows) return;
        ++line;
    }
    hide_cursor_mark();
    cursor_line = line;
    cursor_column = at_wrap_end ? line_chars[line] : 0;
    show_cursor_mark();
}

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
