// DOS console output on standard output, and the filter every outside text
// passes on its way to the terminal: a file name holding ESC ] 2 ; or
// ESC [ 2 J changes no title and clears no screen. Console reads are the
// keyboard's (keyboard.cpp).
#include "platform/console.h"

#include <array>
#include <cstdarg>
#include <cstdio>

namespace pc {

namespace {

constexpr std::size_t message_size = 8192;  // bytes of one message at most, cut beyond

// The length of the UTF-8 character at `text` (of `n` bytes) and its code;
// 0 when the bytes there are not a whole character in its shortest form.
std::size_t utf8_char(const unsigned char* text, std::size_t n, std::uint32_t& c) {
    const unsigned char b = text[0];
    std::size_t length = 0;
    std::uint32_t least = 0;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1Fu;
        least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0Fu;
        least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    if (length > n) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        c = c << 6 | (text[i] & 0x3Fu);
    }
    return c < least ? 0 : length;
}

void print_printable(std::FILE* stream, const char* format, std::va_list arguments) {
    std::array<char, message_size> formatted{};
    const int n = std::vsnprintf(formatted.data(), formatted.size(), format, arguments);
    if (n < 0) return;
    const std::size_t length = static_cast<std::size_t>(n) < formatted.size()
                                   ? static_cast<std::size_t>(n)
                                   : formatted.size() - 1;
    std::array<char, message_size> shown{};  // never longer than what it shows
    const std::size_t m =
        printable_text(formatted.data(), length, shown.data(), shown.size(), true);
    std::fwrite(shown.data(), 1, m, stream);
    // Flushed at once so that the console keeps its order with what the
    // hosts write on standard error.
    std::fflush(stream);
}

}  // namespace

bool is_printable_char(std::uint32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c < 0xE000) &&
           c <= 0x10FFFF;
}

std::size_t printable_text(const char* text, std::size_t n, char* out, std::size_t size,
                           bool keep_layout) {
    if (size == 0) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t at = 0;
    for (std::size_t i = 0; i < n;) {
        std::uint32_t c = 0;
        std::size_t length = utf8_char(bytes + i, n - i, c);
        const bool shown =
            length > 0 && (is_printable_char(c) || (keep_layout && (c == '\n' || c == '\t')));
        if (length == 0) length = 1;
        const std::size_t room = shown ? length : 1;
        if (at + room >= size) break;
        for (std::size_t k = 0; k < room; ++k) out[at++] = shown ? text[i + k] : '?';
        i += length;
    }
    out[at] = '\0';
    return at;
}

void console_printf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    print_printable(stdout, format, arguments);
    va_end(arguments);
}

void error_printf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    print_printable(stderr, format, arguments);
    va_end(arguments);
}

}  // namespace pc
