// Cursor commands over the display lines.
#pragma once

#include <cstdint>

namespace tav {

void cursor_up();
void cursor_down();
void step_left();  // no mark handling of its own
void cursor_right();
void cursor_left();
void line_home();
void line_end();
void page_up();
void page_down();
void text_top();
void text_end();

// Puts the cursor on the character at byte offset `offset`, with no mark
// handling of its own. When that character's display line is off the text
// rows they are redrawn with it near the middle (or from the first line,
// or with the last line on row 10, where the text allows no middle).
// Nothing when the cursor is there already; cursor_offset and cursor_x
// must be current (they are between keys, and after this procedure).
void place_cursor_at(std::uint16_t offset);
// place_cursor_at as a cursor command: the mark hidden, measured again and
// shown.
void move_cursor_to_offset(std::uint16_t offset);

// Whether the cursor stands at the end of a wrapped display line (as End
// leaves it), which is the offset of the next line's start.
bool cursor_at_wrap_end();
// Shows the cursor at the same offset at the end of the wrapped line before
// (`at_wrap_end`) or at the start of the line after it, as it stood before;
// nothing where the offset has one place, or the other lies off the rows.
void put_cursor_at_wrap_end(bool at_wrap_end);

}  // namespace tav
