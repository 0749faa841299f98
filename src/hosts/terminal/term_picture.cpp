// The system's screen shown in the terminal. A row is read back only when
// its pixels or the cursor mark on it changed since it was last read; the
// output then writes only what of it changed.
#define NCURSES_NOMACROS
#include "hosts/terminal/term_picture.h"

#include <curses.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "hosts/shared/screen_reader.h"
#include "hosts/terminal/term_output.h"
#include "platform/video_memory.h"

namespace hosts {

namespace {

constexpr std::size_t row_bytes = row_lines * pc::bytes_per_line;

// The video memory a shown row was read from, and where the cursor mark
// stood on it (-1: not on this row): the same again reads the same. A row
// begins on an even line, so its eight even lines lie together in the even
// bank and its eight odd lines in the odd bank.
constexpr std::size_t bank_bytes = row_bytes / 2;
struct RowPicture {
    std::array<std::uint8_t, row_bytes> bytes{};  // even lines, then odd lines
    int mark_x = -1;
};

std::array<RowPicture, screen_rows> read_from{};  // the pixels each row shown was read from
bool shown_valid = false;                         // `read_from` may be trusted

// The terminal cells of a row read back. A full-width character takes its
// two cells; one the terminal shows narrow is followed by a blank.
void term_row_of(const ScreenRow& cells, TermRow& row) {
    constexpr TermCell blank{};
    constexpr TermCell unknown{U'?', cell_reverse};
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const ScreenCell& cell = cells[k];
        const std::uint32_t u = unicode_of_cell(cell);
        switch (cell.kind) {
            case CellKind::blank:
            case CellKind::full_right:
                row[k] = blank;
                break;
            case CellKind::half:
                // A control byte drawn from the 8 x 8 set shows as a dot.
                row[k] = u != 0 ? TermCell{u, 0} : TermCell{U'.', cell_reverse};
                break;
            case CellKind::full: {
                const int width = u != 0 ? wcwidth(static_cast<wchar_t>(u)) : -1;
                if (k + 1 >= cells.size()) {
                    row[k] = unknown;
                } else if (width == 2) {
                    row[k] = TermCell{u, cell_wide};
                    row[++k] = TermCell{0, cell_continuation};
                } else if (width == 1) {
                    row[k] = TermCell{u, 0};
                    row[++k] = blank;
                } else {
                    row[k] = unknown;
                    row[++k] = unknown;
                }
                break;
            }
            case CellKind::unknown:
                row[k] = unknown;
                break;
        }
    }
}

// True when a row's pixels and the mark on it are what the row was last
// read from; remembers them for the next time either way.
bool row_unchanged(int row, const CursorMark& mark) {
    RowPicture& picture = read_from[static_cast<std::size_t>(row)];
    const int mark_x = mark.shown && mark.row == row ? mark.x : -1;
    const int top = row_top(row);
    const std::uint8_t* even = &pc::video_memory[pc::video_offset(0, top)];
    const std::uint8_t* odd = &pc::video_memory[pc::video_offset(0, top + 1)];
    std::uint8_t* kept = picture.bytes.data();
    bool same = shown_valid && picture.mark_x == mark_x &&
                std::memcmp(kept, even, bank_bytes) == 0 &&
                std::memcmp(kept + bank_bytes, odd, bank_bytes) == 0;
    if (!same) {
        std::memcpy(kept, even, bank_bytes);
        std::memcpy(kept + bank_bytes, odd, bank_bytes);
    }
    picture.mark_x = mark_x;
    return same;
}

}  // namespace

void present() {
    CursorMark mark = find_cursor_mark(pc::video_memory);
    for (int row = 0; row < screen_rows; ++row) {
        if (row_unchanged(row, mark)) continue;
        ScreenRow cells;
        read_screen_row(pc::video_memory, row, mark, cells);
        TermRow drawn;
        term_row_of(cells, drawn);
        term_output_row(row, drawn);
    }
    shown_valid = true;
    curs_set(mark.shown ? 1 : 0);
    if (mark.shown) term_output_cursor(mark.row, mark.cell());
    term_output_flush();
}

// Through curses, which then takes the terminal as blank too.
void clear_terminal() {
    wclear(stdscr);
    wrefresh(stdscr);
    term_output_cleared();
    shown_valid = false;
}

void forget_picture() {
    shown_valid = false;
}

}  // namespace hosts
