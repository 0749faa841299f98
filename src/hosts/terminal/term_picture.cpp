// The system's screen shown in the terminal. A row is read back only when
// video memory was written in its lines (the emulated PC notes the lines
// written) or the cursor mark on it changed since it was last read; the
// output then writes only what of it changed.
#define NCURSES_NOMACROS
#include "hosts/terminal/term_picture.h"

#include <curses.h>

#include <array>
#include <cstdint>
#include <cwchar>

#include "hosts/shared/screen_reader.h"
#include "hosts/terminal/term_output.h"
#include "platform/video_memory.h"

namespace hosts {

namespace {

// What each shown row was read with: the cursor mark found in its lines
// (-1: none) and the screen's mark, the first of them, when it stood on
// this row (-1: elsewhere). A row is read again when video memory was
// written in its lines, or the screen's mark came onto it or left it.
struct RowShown {
    int own_mark_x = -1;
    int mark_x = -1;
};

std::array<RowShown, screen_rows> rows_shown{};
std::array<RowRead, screen_rows> row_reads{};  // how each row was last read
bool shown_valid = false;  // `rows_shown`, `row_reads` and the terminal's rows may be trusted

bool row_written(int row) {
    return pc::lines_written(row_top(row), row_top(row) + row_lines - 1);
}

// The terminal cell of each character of the 8 x 8 set: a control byte
// shows as a dot.
constexpr std::array<TermCell, 256> half_cells = [] {
    std::array<TermCell, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        const std::uint32_t u = unicode_of_cell({CellKind::half, static_cast<std::uint16_t>(c)});
        table[c] = u != 0 ? TermCell{u, 0} : TermCell{U'.', cell_reverse};
    }
    return table;
}();

// The terminal cells of a row read back. A full-width character takes its
// two cells; one the terminal shows narrow is followed by a blank.
void term_row_of(const ScreenRow& cells, TermRow& row) {
    constexpr TermCell blank{};
    constexpr TermCell unknown{U'?', cell_reverse};
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const ScreenCell& cell = cells[k];
        switch (cell.kind) {
            case CellKind::blank:
            case CellKind::full_right:
                row[k] = blank;
                break;
            case CellKind::half:
                row[k] = cell.code < half_cells.size() ? half_cells[cell.code]
                                                       : TermCell{U'.', cell_reverse};
                break;
            case CellKind::full: {
                const std::uint32_t u = unicode_of_cell(cell);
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

}  // namespace

void present() {
    // The screen's mark is the first on any row; a row's own is looked for
    // again only where its lines were written.
    if (!shown_valid)
        for (RowRead& read : row_reads) read.valid = false;
    std::array<bool, screen_rows> written{};
    CursorMark mark;
    for (int row = 0; row < screen_rows; ++row) {
        RowShown& shown = rows_shown[static_cast<std::size_t>(row)];
        written[static_cast<std::size_t>(row)] = !shown_valid || row_written(row);
        if (written[static_cast<std::size_t>(row)]) {
            const CursorMark own = find_cursor_mark_in_row(pc::video_memory, row);
            shown.own_mark_x = own.shown ? own.x : -1;
        }
        if (!mark.shown && shown.own_mark_x >= 0) mark = {true, row, shown.own_mark_x};
    }
    pc::forget_lines_written();
    for (int row = 0; row < screen_rows; ++row) {
        RowShown& shown = rows_shown[static_cast<std::size_t>(row)];
        const int mark_x = mark.shown && mark.row == row ? mark.x : -1;
        if (!written[static_cast<std::size_t>(row)] && shown.mark_x == mark_x) continue;
        shown.mark_x = mark_x;
        RowRead& read = row_reads[static_cast<std::size_t>(row)];
        read_screen_row_again(pc::video_memory, row, mark, read);
        // Kept from row to row: it is filled whole, and making it anew
        // would set every cell first.
        static TermRow drawn;
        term_row_of(read.cells, drawn);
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
