// Terminal input onto BIOS keys: curses' key codes through a table, control
// bytes as the Ctrl combinations that type them on a PC, printable ASCII
// through the US layout, and the escape sequences curses passes through
// (modified-key reports, and cursor and function keys it did not know).
#define NCURSES_NOMACROS
#include "hosts/terminal/term_keys.h"

#include <curses.h>

#include <array>
#include <optional>

#include "hosts/shared/bios_keys.h"
#include "hosts/shared/typed_chars.h"

namespace hosts {

namespace {

namespace scan = pc::scan;

constexpr pc::Key key(std::uint8_t character, std::uint8_t scan_code) {
    return {character, scan_code};
}

struct CursesKey {
    int code;     // KEY_* value
    pc::Key key;  // what it types
};

constexpr pc::Key ctrl_i = pc::keys::ctrl_i;

constexpr std::array<CursesKey, 35> curses_keys = {{
    {KEY_UP, pc::keys::up},
    {KEY_DOWN, pc::keys::down},
    {KEY_LEFT, pc::keys::left},
    {KEY_RIGHT, pc::keys::right},
    {KEY_HOME, pc::keys::home},
    {KEY_END, pc::keys::end},
    {KEY_PPAGE, pc::keys::page_up},
    {KEY_NPAGE, pc::keys::page_down},
    {KEY_IC, pc::keys::insert},
    {KEY_DC, pc::keys::del},
    {KEY_BTAB, key(0, scan::tab)},
    {KEY_BACKSPACE, pc::keys::backspace},
    {KEY_ENTER, pc::keys::enter},
    {KEY_A1, pc::keys::home},
    {KEY_A3, pc::keys::page_up},
    {KEY_C1, pc::keys::end},
    {KEY_C3, pc::keys::page_down},
    {KEY_SLEFT, pc::keys::left},
    {KEY_SRIGHT, pc::keys::right},
    {KEY_SR, pc::keys::up},
    {KEY_SF, pc::keys::down},
    {KEY_SHOME, pc::keys::home},
    {KEY_SEND, pc::keys::end},
    {KEY_SPREVIOUS, pc::keys::page_up},
    {KEY_SNEXT, pc::keys::page_down},
    {KEY_SIC, pc::keys::insert},
    {KEY_SDC, pc::keys::del},
    {KEY_FIND, pc::keys::home},
    {KEY_SELECT, pc::keys::end},
    {KEY_F(11), key(0, 0x85)},
    {KEY_F(ctrl_i_stand_in_function_key), ctrl_i},
    {KEY_F(13), key(0, 0x54)},
    {KEY_F(14), key(0, 0x55)},
    {KEY_F(15), key(0, 0x56)},
    {KEY_F(16), key(0, 0x57)},
}};

std::optional<pc::Key> curses_key(int code) {
    if (code >= KEY_F(1) && code <= KEY_F(10)) {
        return key(0, static_cast<std::uint8_t>(scan::f1 + code - KEY_F(1)));
    }
    if (code >= KEY_F(17) && code <= KEY_F(22)) {  // Shift+F5..F10 in xterm's terminfo
        return key(0, static_cast<std::uint8_t>(0x58 + code - KEY_F(17)));
    }
    for (const CursesKey& k : curses_keys) {
        if (k.code == code) return k.key;
    }
    return std::nullopt;
}

// A control byte as the PC key that types it.
std::optional<pc::Key> control_byte_key(int c) {
    Modifiers ctrl;
    ctrl.ctrl = true;
    switch (c) {
        case 0:
            return key(0, 0x03);  // Ctrl+@ (Ctrl+2, Ctrl+Space)
        case 8:
            return pc::keys::backspace;
        case 9:
            return pc::keys::tab;
        case 10:
        case 13:
            return pc::keys::enter;
        case 27:
            return pc::keys::esc;
        case 28:
            return bios_key_for_char('\\', ctrl);
        case 29:
            return bios_key_for_char(']', ctrl);
        case 30:
            return bios_key_for_char('6', ctrl);
        case 31:
            return bios_key_for_char('-', ctrl);
        default:
            return bios_key_for_char(static_cast<std::uint32_t>('a' + c - 1), ctrl);
    }
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
Modifiers xterm_modifiers(int parameter) {
    Modifiers m;
    int bits = parameter > 0 ? parameter - 1 : 0;
    m.shift = (bits & 1) != 0;
    m.alt = (bits & 2) != 0 || (bits & 8) != 0;
    m.ctrl = (bits & 4) != 0;
    return m;
}

constexpr std::size_t max_parameters = 4;

struct Sequence {
    bool complete = false;
    std::size_t length = 0;  // codes, ESC included
    char introducer = 0;     // '[' (CSI) or 'O' (SS3)
    int final_byte = 0;
    std::array<int, max_parameters> parameters{};
    std::size_t parameter_count = 0;
};

// Reads ESC [ params final or ESC O final from the input's front.
Sequence read_sequence(std::span<const int> input) {
    Sequence s;
    s.introducer = static_cast<char>(input[1]);
    std::size_t i = 2;
    int value = 0;
    bool have_value = false;
    for (; i < input.size(); ++i) {
        int c = input[i];
        if (c >= '0' && c <= '9' && s.introducer == '[') {
            value = value * 10 + (c - '0');
            if (value > 0x10FFFF) value = 0x10FFFF;
            have_value = true;
        } else if (c == ';' && s.introducer == '[') {
            if (s.parameter_count < max_parameters) s.parameters[s.parameter_count++] = value;
            value = 0;
            have_value = false;
        } else if (c >= 0x40 && c <= 0x7E) {
            if (have_value && s.parameter_count < max_parameters) {
                s.parameters[s.parameter_count++] = value;
            }
            s.final_byte = c;
            s.complete = true;
            s.length = i + 1;
            return s;
        } else if (c >= 0x20 && c <= 0x3F) {
            // other parameter or intermediate bytes: part of the sequence
        } else {
            s.length = i;  // not a sequence after all: stop before this code
            return s;
        }
    }
    s.length = i;
    return s;
}

// Cursor keys as xterm numbers them in CSI n ~.
std::optional<pc::Key> tilde_key(int number, const Modifiers& mods) {
    switch (number) {
        case 1:
        case 7:
            return bios_key(scan::home, true, mods);
        case 2:
            return bios_key(scan::insert, true, mods);
        case 3:
            return bios_key(scan::del, true, mods);
        case 4:
        case 8:
            return bios_key(scan::end, true, mods);
        case 5:
            return bios_key(scan::page_up, true, mods);
        case 6:
            return bios_key(scan::page_down, true, mods);
        default:
            break;
    }
    // F1..F12 are 11-15, 17-21, 23, 24.
    constexpr std::array<int, 12> numbers = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (std::size_t f = 0; f < numbers.size(); ++f) {
        if (numbers[f] != number) continue;
        if (f == ctrl_i_stand_in_function_key - 1 && !mods.shift && !mods.ctrl && !mods.alt) {
            return ctrl_i;
        }
        std::uint8_t code =
            f < 10 ? static_cast<std::uint8_t>(scan::f1 + f) : (f == 10 ? scan::f11 : scan::f12);
        return bios_key(code, false, mods);
    }
    return std::nullopt;
}

// Final letters of cursor keys and F1..F4 (CSI 1 ; m A, SS3 P and the like).
std::optional<pc::Key> letter_key(int final_byte, const Modifiers& mods) {
    switch (final_byte) {
        case 'A':
            return bios_key(scan::up, true, mods);
        case 'B':
            return bios_key(scan::down, true, mods);
        case 'C':
            return bios_key(scan::right, true, mods);
        case 'D':
            return bios_key(scan::left, true, mods);
        case 'H':
            return bios_key(scan::home, true, mods);
        case 'F':
            return bios_key(scan::end, true, mods);
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return bios_key(static_cast<std::uint8_t>(scan::f1 + final_byte - 'P'), false, mods);
        case 'Z':
            return pc::keys::shift_tab;
        case 'M':
            return pc::keys::enter;  // keypad Enter in SS3 form
        default:
            return std::nullopt;
    }
}

// A typed character: ASCII as on a US keyboard; beyond ASCII the one-byte
// code the editor has for it (¥ as the backslash, half-width katakana with
// no key of their own), nothing for the rest.
std::optional<pc::Key> typed_char_key(std::uint32_t c, Modifiers mods) {
    if (c < 0x80) return bios_key_for_char(c, mods);
    std::optional<std::uint8_t> byte = editor_byte_for(c);
    if (!byte) return std::nullopt;
    if (*byte < 0x80) return bios_key_for_char(*byte, mods);
    return pc::Key{*byte, 0};
}

// A UTF-8 character whose bytes curses passed on one by one.
Decoded decode_utf8_char(std::span<const int> input, bool more_may_follow) {
    std::array<std::uint8_t, 4> bytes{};
    std::size_t n = 0;
    while (n < bytes.size() && n < input.size() && input[n] >= 0 && input[n] <= 0xFF) {
        bytes[n] = static_cast<std::uint8_t>(input[n]);
        ++n;
    }
    Utf8Char c = decode_utf8(std::span<const std::uint8_t>(bytes.data(), n));
    if (c.length == 0) {
        if (more_may_follow && n == input.size()) return {DecodeStatus::need_more, 0, {}};
        return {DecodeStatus::skipped, n, {}};
    }
    std::optional<pc::Key> k = typed_char_key(c.code, Modifiers{});
    if (!k) return {DecodeStatus::skipped, c.length, {}};
    return {DecodeStatus::key, c.length, *k};
}

std::optional<pc::Key> sequence_key(const Sequence& s) {
    const auto& p = s.parameters;
    if (s.introducer == '[' && s.final_byte == '~' && s.parameter_count >= 3 && p[0] == 27) {
        return typed_char_key(static_cast<std::uint32_t>(p[2]), xterm_modifiers(p[1]));
    }
    if (s.introducer == '[' && s.final_byte == 'u' && s.parameter_count >= 1) {
        Modifiers mods = xterm_modifiers(s.parameter_count >= 2 ? p[1] : 1);
        return typed_char_key(static_cast<std::uint32_t>(p[0]), mods);
    }
    Modifiers mods = xterm_modifiers(s.parameter_count >= 2 ? p[1] : 1);
    if (s.introducer == '[' && s.final_byte == '~' && s.parameter_count >= 1) {
        return tilde_key(p[0], mods);
    }
    return letter_key(s.final_byte, mods);
}

Decoded decode_escape(std::span<const int> input, bool more_may_follow) {
    constexpr Decoded lone_esc = {DecodeStatus::key, 1, pc::keys::esc};
    if (input.size() < 2 || (input[1] != '[' && input[1] != 'O')) return lone_esc;
    Sequence s = read_sequence(input);
    if (!s.complete) {
        if (s.length == input.size() && more_may_follow) return {DecodeStatus::need_more, 0, {}};
        return lone_esc;
    }
    std::optional<pc::Key> k = sequence_key(s);
    if (!k) return {DecodeStatus::skipped, s.length, {}};
    return {DecodeStatus::key, s.length, *k};
}

}  // namespace

Decoded decode_term_key(std::span<const int> input, bool more_may_follow) {
    if (input.empty()) return {DecodeStatus::need_more, 0, {}};
    int c = input[0];
    if (c == 27) return decode_escape(input, more_may_follow);
    if (c >= 0x80 && c <= 0xFF) return decode_utf8_char(input, more_may_follow);
    std::optional<pc::Key> k;
    if (c >= KEY_MIN) {
        k = curses_key(c);
    } else if (c < 0x20) {
        k = control_byte_key(c);
    } else if (c <= 0x7F) {
        k = bios_key_for_char(static_cast<std::uint32_t>(c), Modifiers{});
    }
    if (!k) return {DecodeStatus::skipped, 1, {}};
    return {DecodeStatus::key, 1, *k};
}

}  // namespace hosts
