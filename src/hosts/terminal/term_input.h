// Terminal input on its way to the type-ahead buffer: the codes wgetch
// gives are gathered, then decoded into BIOS keys (term_keys); a paste's
// text goes to the clipboard, its paste key into the input (term_clipboard).
#pragma once

#include <cstddef>

namespace hosts {

struct Gathered {
    bool resized = false;  // curses learnt of a resize
    bool grew = false;     // the input holds more codes than before
};

// Moves every code wgetch has into the input. `wait_for_input(ms)` waits
// at most `ms` for more input, true when some is there (here and below).
Gathered gather_input(bool (*wait_for_input)(int ms));
// Decodes the gathered input into the type-ahead buffer; gives the number
// of keys pushed.
int decode_input(bool (*wait_for_input)(int ms));
// Forgets the codes gathered and not yet decoded.
void drop_input();
// True when the last gather left codes in curses for later (and once only).
bool take_codes_left_in_curses();

}  // namespace hosts
