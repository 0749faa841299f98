// DOS console output: formatted text to standard output, as DOS prints it,
// and the one rule for every text that reaches the terminal from outside
// the editor's screen (console messages, the hosts' and tav-edit's
// messages on standard error, the recovery question).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// printf-style output to standard output through printable_text; the host
// prints nothing else there.
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf-style output to standard error through printable_text: the
// messages of the hosts and of the programs around the system.
void error_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A character a terminal shows and does not act on: not a C0 or C1 control
// character, not DEL, not a surrogate, at most U+10FFFF.
bool is_printable_char(std::uint32_t c);

// The `n` bytes of `text` (UTF-8, as file names and messages are) as a
// terminal may be given them, into `out` of `size` bytes, zero-terminated:
// every whole UTF-8 character that is printable as it is, LF and TAB too
// when `keep_layout`, and '?' for every other character and for every byte
// that is no part of one (ESC, a lone 0x9B, a cut sequence). Gives the
// bytes written.
std::size_t printable_text(const char* text, std::size_t n, char* out, std::size_t size,
                           bool keep_layout);

}  // namespace pc
