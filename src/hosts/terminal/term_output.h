// Drawing the picture's rows in a terminal. What each row of the terminal
// shows is kept, so that an update writes only what changed, and a
// character typed into or deleted from a line is one insertion or deletion
// of characters in the terminal rather than the rest of the line again.
// The terminal's own strings (terminfo, as curses set the terminal up) move
// the cursor, insert and delete characters and turn reverse video on and
// off; characters go out as UTF-8. An update is gathered and written in
// one write.
#pragma once

#include <array>
#include <cstdint>

#include "hosts/shared/screen_reader.h"

namespace hosts {

// One terminal cell: a character, or the right half of the wide character
// in the cell before.
struct TermCell {
    std::uint32_t ch = U' ';
    std::uint8_t flags = 0;
    std::array<std::uint8_t, 3> unused{};  // no padding: a cell compares as one word
    bool operator==(const TermCell&) const = default;
};
static_assert(sizeof(TermCell) == 8);
constexpr std::uint8_t cell_reverse = 1;       // drawn in reverse video
constexpr std::uint8_t cell_wide = 2;          // two columns wide: the next cell is its right half
constexpr std::uint8_t cell_continuation = 4;  // the right half of the wide character before
using TermRow = std::array<TermCell, screen_columns>;

// Takes the terminal's strings for the terminal curses has set up, which
// writes to `fd`, is `width` columns wide and has `height` lines. False
// when the terminal cannot place its cursor.
bool start_term_output(int fd, int width, int height);
// The terminal's size changed (it is cleared as well, see below).
void set_term_size(int width, int height);
// The terminal was cleared: every cell is blank, the cursor is anywhere.
void term_output_cleared();
// Brings row `row` of the terminal to `cells`, in the update being gathered.
void term_output_row(int row, const TermRow& cells);
// Places the terminal's cursor, in the update being gathered.
void term_output_cursor(int row, int column);
// Writes the update gathered.
void term_output_flush();

}  // namespace hosts
