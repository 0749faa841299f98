// DOS console output: formatted text to standard output, as DOS prints it.
#pragma once

namespace pc {

// printf-style output to standard output; the host prints nothing else
// there.
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pc
