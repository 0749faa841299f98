// One-row scrolling of the text rows: ten rows of both banks moved by one
// row inside video memory. Drawing the row that scrolls into view is the
// caller's.
#include "screen/scrolling.h"

#include "platform/video_memory.h"

namespace tav {

namespace {

constexpr std::size_t first_row_offset = 160;        // bytes into a bank: pixel line 4 (row 0)
constexpr std::size_t row_bytes = 640;               // bytes of one text row in one bank
constexpr std::size_t moved_bytes = 10 * row_bytes;  // ten rows, per bank
static_assert(moved_bytes == 6400, "ten rows of 8 pixel lines in each bank");
static_assert(first_row_offset + 11 * row_bytes <= pc::odd_bank_offset,
              "the text rows lie inside one bank");

}  // namespace

void scroll_text_rows(std::int16_t direction) {
    if (direction != 0 && direction != 1) return;
    for (std::size_t bank : {std::size_t{0}, pc::odd_bank_offset}) {
        const std::size_t rows_0_to_9 = bank + first_row_offset;
        const std::size_t rows_1_to_10 = rows_0_to_9 + row_bytes;
        // move_video copies overlapping ranges in the safe direction.
        if (direction == 0) {
            pc::move_video(rows_1_to_10, rows_0_to_9, moved_bytes);
        } else {
            pc::move_video(rows_0_to_9, rows_1_to_10, moved_bytes);
        }
    }
}

}  // namespace tav
