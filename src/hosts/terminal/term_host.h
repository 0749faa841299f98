// The terminal host: the screen read back into characters and shown in a
// UTF-8 terminal through ncursesw, terminal keys as BIOS codes.
#pragma once

namespace hosts {

// Attaches the terminal host; false when standard input or output is not a
// terminal.
bool attach_term_host();

}  // namespace hosts
