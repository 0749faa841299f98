// DOS console output: formatted text written to standard output (handle
// 1), each "\n" as the CR LF the DOS console wants.
#include "platform/console.h"

#include <array>
#include <cstdarg>
#include <cstdio>

#include "platform_dos/machine.h"

namespace pc {

static void write_to_console(const char* bytes, std::size_t n) {
    dos::Registers r;
    r.ax = 0x4000;
    r.bx = 1;
    r.cx = static_cast<std::uint16_t>(n);
    r.dx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(bytes));
    dos::dos_call(r);
}

void console_printf(const char* format, ...) {
    std::array<char, 256> line{};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line.data(), line.size(), format, arguments);
    va_end(arguments);
    const char* start = line.data();
    for (const char* p = start;; ++p) {
        if (*p == '\n' || *p == '\0') {
            write_to_console(start, static_cast<std::size_t>(p - start));
            if (*p == '\0') break;
            write_to_console("\r\n", 2);
            start = p + 1;
        }
    }
}

}  // namespace pc
