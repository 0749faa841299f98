// Bracketed paste and OSC 52. A paste's text is gathered whole, however
// long (what a paste can use of it: the rest only waits for the end mark),
// and reaches the editor as one paste key, never as typed keys; an end
// mark inside the text does not end it (term_input). A copy is
// sent as OSC 52 with the clipboard selection "c", base64, ended by BEL,
// which terminals that do not know it ignore.
#include "hosts/terminal/term_clipboard.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "hosts/shared/clipboard_text.h"

namespace hosts {

namespace {

constexpr std::string_view paste_start_mark = "\033[200~";
constexpr std::string_view paste_end_mark = "\033[201~";

struct Paste {
    bool going_on = false;                      // between the marks
    std::array<char, paste_keep_limit> text{};  // the text so far, UTF-8
    std::size_t size = 0;                       // bytes in `text`
    bool cut_short = false;                     // more came than `text` holds
    std::size_t end_matched = 0;                // codes of the end mark seen last, held back
};
Paste paste;

void keep(char c) {
    if (paste.size < paste.text.size()) {
        paste.text[paste.size++] = c;
    } else {
        paste.cut_short = true;
    }
}

constexpr char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool ends_with(std::span<const int> codes, std::string_view mark) {
    if (codes.size() < mark.size()) return false;
    const std::span<const int> tail = codes.last(mark.size());
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (tail[i] != static_cast<unsigned char>(mark[i])) return false;
    return true;
}

}  // namespace

std::size_t paste_start_at_end(std::span<const int> codes) {
    return ends_with(codes, paste_start_mark) ? paste_start_mark.size() : 0;
}

bool paste_end_at_end(std::span<const int> codes) {
    return ends_with(codes, paste_end_mark);
}

void begin_paste() {
    paste.going_on = true;
    paste.size = 0;
    paste.cut_short = false;
    paste.end_matched = 0;
}

bool paste_goes_on() {
    return paste.going_on;
}

bool take_paste_code(int code) {
    if (!paste.going_on || code < 0 || code > 0xFF) return false;
    const char c = static_cast<char>(code);
    if (c == paste_end_mark[paste.end_matched]) {
        if (++paste.end_matched < paste_end_mark.size()) return false;
        paste.going_on = false;
        return true;
    }
    // Not the end mark after all: what was held back is text.
    for (std::size_t i = 0; i < paste.end_matched; ++i) keep(paste_end_mark[i]);
    paste.end_matched = 0;
    if (c == paste_end_mark[0]) {
        paste.end_matched = 1;
    } else {
        keep(c);
    }
    return false;
}

void end_paste() {
    paste.end_matched = 0;
    fill_clipboard_from_desktop(paste.text.data(), paste.size, paste.cut_short);
}

void resume_paste() {
    for (char c : paste_end_mark) keep(c);
    paste.end_matched = 0;
    paste.going_on = true;
}

std::size_t osc52_copy(const std::uint8_t* text, std::uint32_t size, std::span<char> out) {
    const std::string_view utf8 = desktop_text_of_clipboard(text, size);
    const std::size_t n = utf8.size();
    constexpr std::string_view start = "\033]52;c;";
    const std::size_t length = start.size() + (n + 2) / 3 * 4 + 1;
    if (length > out.size()) return 0;
    std::size_t at = start.copy(out.data(), start.size());
    for (std::size_t i = 0; i < n; i += 3) {
        const auto byte = [&](std::size_t k) {
            return k < n ? static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])) : 0u;
        };
        const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out[at++] = base64_digits[group >> 18 & 0x3F];
        out[at++] = base64_digits[group >> 12 & 0x3F];
        out[at++] = i + 1 < n ? base64_digits[group >> 6 & 0x3F] : '=';
        out[at++] = i + 2 < n ? base64_digits[group & 0x3F] : '=';
    }
    out[at++] = '\a';
    return at;
}

}  // namespace hosts
