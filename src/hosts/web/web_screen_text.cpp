// Reading the painted screen back for the page. The reader gets the
// system's font and 8 x 8 set at the first report. A row is read again
// only when one of its pixel lines changed, and reported only when its
// text did; the cursor is reported after every report, for the page to
// know the report is whole.
#include "hosts/web/web_screen_text.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "hosts/shared/screen_reader.h"
#include "hosts/shared/screen_text.h"
#include "hosts/web/page_link.h"
#include "platform/video_memory.h"

namespace hosts {

namespace {

struct ScreenText {
    std::array<ScreenRow, screen_rows> cells{};  // each row as last read
    std::array<RowText, screen_rows> reported{};
    std::array<bool, screen_rows> ever_reported{};
};
ScreenText screen_text;

}  // namespace

void report_screen_text(int first_line, int last_line) {
    load_reader_font_of_system();
    const CursorMark mark = find_cursor_mark(pc::video_memory);
    for (int row = 0; row < screen_rows; ++row) {
        const int top = row_top(row);
        if (top + row_lines <= first_line || top > last_line) continue;
        auto r = static_cast<std::size_t>(row);
        read_screen_row(pc::video_memory, row, mark, screen_text.cells[r]);
        RowText text;
        text_of_row(screen_text.cells[r], text);
        if (screen_text.ever_reported[r] &&
            std::strcmp(text.data(), screen_text.reported[r].data()) == 0)
            continue;
        screen_text.reported[r] = text;
        screen_text.ever_reported[r] = true;
        page_screen_row(row, text.data());
    }
    if (!mark.shown) {
        page_screen_cursor(-1, 0);
        return;
    }
    page_screen_cursor(
        mark.row,
        text_column_of_cell(screen_text.cells[static_cast<std::size_t>(mark.row)], mark.cell()));
}

}  // namespace hosts
