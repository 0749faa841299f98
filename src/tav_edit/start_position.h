// Where the cursor starts: the +LINE, +LINE:COLUMN or + argument that
// programs starting an editor give (less's v, git, mail readers), and the
// move of the cursor there once the editor has opened the text.
#pragma once

#include <cstdint>

namespace tav_edit {

struct StartPosition {
    bool given = false;       // an argument asked for a place
    std::int32_t line = 0;    // line of the file from 1; 0 for its last line
    std::int32_t column = 1;  // character of that line from 1
};

// Reads "+LINE", "+LINE:COLUMN" or "+" (the last line); false for any other
// text, `start` then unchanged.
bool parse_start_position(const char* argument, StartPosition& start);

// Puts the cursor on the asked line of the opened text and shows it: a line
// past the end is the last line, a column past the line's end its end.
void move_to_start_position(const StartPosition& start);

}  // namespace tav_edit
