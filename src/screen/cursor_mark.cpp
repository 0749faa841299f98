// The cursor mark, a one-pixel bar as high as a row just left of the
// character at the cursor, with the nesting count that lets a command run
// other commands inside its own hide and show; and one-row scrolling of
// the text rows inside video memory. Where the cursor is comes from the
// text buffer (locate_cursor); drawing the row that scrolls into view is
// the caller's.
#include "screen/cursor_mark.h"

#include <cstring>

#include "platform/graphics.h"
#include "platform/video_memory.h"
#include "screen/geometry.h"
#include "text/text_buffer.h"

namespace tav {

std::int16_t mark_depth = 1;     // hide/show nesting: a show at 0 or more draws, never above 1
std::uint16_t mark_enabled = 0;  // set by the first show that draws; hides do nothing before

namespace {

constexpr std::size_t first_row_offset = 160;        // bytes into a bank: pixel line 4 (row 0)
constexpr std::size_t row_bytes = 640;               // bytes of one text row in one bank
constexpr std::size_t moved_bytes = 10 * row_bytes;  // ten rows, per bank
static_assert(moved_bytes == 6400, "ten rows of 8 pixel lines in each bank");
static_assert(first_row_offset + 11 * row_bytes <= pc::odd_bank_offset,
              "the text rows lie inside one bank");

}  // namespace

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

void scroll_text_rows(std::int16_t direction) {
    if (direction != 0 && direction != 1) return;
    for (std::size_t bank : {std::size_t{0}, pc::odd_bank_offset}) {
        std::uint8_t* rows_0_to_9 = pc::video_memory.data() + bank + first_row_offset;
        std::uint8_t* rows_1_to_10 = rows_0_to_9 + row_bytes;
        // memmove copies overlapping ranges in the safe direction.
        if (direction == 0) {
            std::memmove(rows_1_to_10, rows_0_to_9, moved_bytes);
        } else {
            std::memmove(rows_0_to_9, rows_1_to_10, moved_bytes);
        }
    }
}

void reset_cursor_mark() {
    mark_depth = 1;
    mark_enabled = 0;
}

}  // namespace tav
