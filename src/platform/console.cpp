// DOS console output on standard output. Console reads are the keyboard's
// (keyboard.cpp).
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>

namespace pc {

void console_printf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    // Flushed at once so that the console keeps its order with what the
    // hosts write on standard error.
    std::fflush(stdout);
}

}  // namespace pc
