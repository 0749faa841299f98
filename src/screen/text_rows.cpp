// Drawing the text rows from the line table: one display line on its row,
// or every row from top_line on, laying out first what they show and
// blanking the rows below the last line.
#include "screen/text_rows.h"

#include "screen/cursor_mark.h"
#include "screen/row_drawing.h"
#include "text/geometry.h"
#include "text/text_buffer.h"

namespace tav {

namespace {

// Where display line i ends. Line 1024 of a full table has no sentinel
// after it, so its end is where its layout ends.
std::uint16_t end_of_line(std::int16_t i) {
    if (i == last_table_line) return lay_out_line(line_start[i]).next_start;
    return line_start[i + 1];
}

}  // namespace

void draw_text_line(std::int16_t line, std::int16_t row, std::int16_t mode) {
    const std::uint16_t start = line_start[line];
    draw_row_text(TextBuffer + start, static_cast<std::int16_t>(end_of_line(line) - start), row,
                  mode);
}

void redraw_text(std::int16_t mode) {
    const std::int16_t first = top_line;
    std::int16_t end = static_cast<std::int16_t>(top_line + text_rows);
    update_layout(static_cast<std::int16_t>(end + 1));
    if (line_count < end) end = line_count;
    hide_cursor_mark();
    for (std::int16_t i = first; i < end; ++i) {
        if (mode == redraw_all || (mode == redraw_from_cursor && i >= cursor_line) ||
            (mode == redraw_from_previous && i >= cursor_line - 1)) {
            draw_text_line(i, static_cast<std::int16_t>(i - first), whole_row_mode);
        }
    }
    for (std::int16_t row = static_cast<std::int16_t>(end - first); row < text_rows; ++row) {
        clear_row(row);
    }
    show_cursor_mark();
}

}  // namespace tav
