// What must hold between any two keys, whatever the editor was given: the
// text model (end marker, LineTable, cursor) and the screen (one cursor
// mark at the cursor, nothing outside the rows). Each check gives an empty
// string when everything holds, or a sentence naming what broke; fuzz
// targets and tests share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct FreshLine {
    std::uint16_t start;  // byte offset
    std::uint8_t chars;   // characters, line end included (+1 on the last line)
};

// The layout of the whole text from offset 0 as update_layout would build
// it: at most 1025 lines; when the text ends within them, a final sentinel
// entry (text_length, 0) follows its last line.
std::vector<FreshLine> fresh_layout();

// TextBuffer, text_length, the end marker, LineTable up to
// layout_resume_line, top_line and the cursor.
std::string text_model_fault();

// The cursor mark at the cursor over its row's 16 pixel lines, pixel lines
// 0-3 and 196-199 clear, pixel columns 0-6 clear and column 7 clear outside
// the mark, nothing right of column 631 on the text rows.
std::string screen_fault();

// The text rows against a full redraw of the lines they show (with the
// mark added at the cursor). Only meaningful with a font and character set
// whose cells leave their last pixel column blank, so that erasing a mark
// never takes a pixel of a character. Rows showing a line past the table's
// end (line 1024 of a longer text) are skipped.
std::string text_rows_fault();

// Glyphs and 8 x 8 cells with a blank last pixel column (see above).
std::string blank_edged(std::string cells);

// Whether the screen shows the help screen: no cursor mark, rows 0 and 2
// blank, row 1 drawn.
bool help_screen_shown();

}  // namespace test
