// The codes of the PC keyboard that the editor, the hosts and the tests name:
// the set-1 scan codes of its keys, the character codes of the control keys,
// the (character, scan) pairs the BIOS gives for the keys the editor acts on,
// and the US layout, the one table of which character each key types.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

struct Key {
    std::uint8_t character;  // character code, 0 for an extended key
    std::uint8_t scan;       // set-1 scan code

    friend constexpr bool operator==(const Key&, const Key&) = default;
};

// Set-1 scan codes of the keys named by position. The keypad's digits share
// the codes of the cursor keys above them (7 is Home, 8 is Up, ...).
namespace scan {
constexpr std::uint8_t esc = 0x01;
constexpr std::uint8_t backspace = 0x0E;
constexpr std::uint8_t tab = 0x0F;
constexpr std::uint8_t enter = 0x1C;
constexpr std::uint8_t slash = 0x35;  // also keypad slash, with the E0 prefix
constexpr std::uint8_t keypad_star = 0x37;
constexpr std::uint8_t space = 0x39;
constexpr std::uint8_t f1 = 0x3B;
constexpr std::uint8_t f2 = 0x3C;
constexpr std::uint8_t f3 = 0x3D;
constexpr std::uint8_t f4 = 0x3E;
constexpr std::uint8_t f5 = 0x3F;
constexpr std::uint8_t f6 = 0x40;
constexpr std::uint8_t f7 = 0x41;
constexpr std::uint8_t f8 = 0x42;
constexpr std::uint8_t f9 = 0x43;
constexpr std::uint8_t f10 = 0x44;
constexpr std::uint8_t home = 0x47;
constexpr std::uint8_t up = 0x48;
constexpr std::uint8_t page_up = 0x49;
constexpr std::uint8_t keypad_minus = 0x4A;
constexpr std::uint8_t left = 0x4B;
constexpr std::uint8_t keypad_5 = 0x4C;
constexpr std::uint8_t right = 0x4D;
constexpr std::uint8_t keypad_plus = 0x4E;
constexpr std::uint8_t end = 0x4F;
constexpr std::uint8_t down = 0x50;
constexpr std::uint8_t page_down = 0x51;
constexpr std::uint8_t insert = 0x52;
constexpr std::uint8_t del = 0x53;
constexpr std::uint8_t f11 = 0x57;
constexpr std::uint8_t f12 = 0x58;
// Keys beyond the US keyboard's: the ISO key right of the left Shift, and
// the Japanese keyboard's ろ beside the right Shift and ¥ left of Backspace.
constexpr std::uint8_t iso_less_than = 0x56;
constexpr std::uint8_t ro = 0x73;
constexpr std::uint8_t yen = 0x7D;
}  // namespace scan

// Character codes of the control keys.
namespace character {
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t enter = 13;
constexpr std::uint8_t escape = 27;
constexpr std::uint8_t space = 32;
// Ctrl+A is 1 ... Ctrl+Z is 26.
constexpr std::uint8_t ctrl(char letter) {
    return static_cast<std::uint8_t>(letter - 'a' + 1);
}
}  // namespace character

// ---- the US layout ------------------------------------------------------------

// What a key of the typing area types alone and with Shift; zeros for a key
// that types no printable character.
struct LayoutKey {
    char normal;
    char shifted;
};

constexpr std::size_t us_layout_size = scan::space + 1;  // scan codes 0x00..0x39

constexpr std::array<LayoutKey, us_layout_size> make_us_layout() {
    std::array<LayoutKey, us_layout_size> layout{};
    auto row = [&layout](const char* normal, const char* shifted, std::size_t first) {
        for (std::size_t i = 0; normal[i] != '\0'; ++i) layout[first + i] = {normal[i], shifted[i]};
    };
    row("1234567890-=", "!@#$%^&*()_+", 0x02);
    row("qwertyuiop[]", "QWERTYUIOP{}", 0x10);
    row("asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E);
    row("\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B);
    layout[scan::space] = {' ', ' '};
    return layout;
}
inline constexpr std::array<LayoutKey, us_layout_size> us_layout = make_us_layout();

// The scan code of the key that types each printable ASCII character on a US
// keyboard (a shifted character its key's), 0 for the other codes.
constexpr std::array<std::uint8_t, 128> make_us_scan_codes() {
    std::array<std::uint8_t, 128> codes{};
    for (std::size_t code = 0; code < us_layout_size; ++code) {
        const LayoutKey& k = us_layout[code];
        if (k.normal != 0)
            codes[static_cast<unsigned char>(k.normal)] = static_cast<std::uint8_t>(code);
        if (k.shifted != 0)
            codes[static_cast<unsigned char>(k.shifted)] = static_cast<std::uint8_t>(code);
    }
    return codes;
}
inline constexpr std::array<std::uint8_t, 128> us_scan_codes = make_us_scan_codes();

constexpr std::uint8_t us_scan_of(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < us_scan_codes.size() ? us_scan_codes[code] : std::uint8_t{0};
}

static_assert(us_scan_of('a') == 0x1E && us_scan_of('s') == 0x1F && us_scan_of('t') == 0x14 &&
                  us_scan_of('i') == 0x17 && us_scan_of('`') == 0x29 && us_scan_of('\\') == 0x2B &&
                  us_scan_of('/') == scan::slash && us_scan_of('m') == 0x32 &&
                  us_scan_of('Z') == 0x2C && us_scan_of('!') == 0x02,
              "set-1 scan codes of the US layout");

// ---- the keys as the BIOS gives them ----------------------------------------------

namespace keys {
constexpr Key f1{0, scan::f1};
constexpr Key f2{0, scan::f2};
constexpr Key f3{0, scan::f3};
constexpr Key f4{0, scan::f4};
constexpr Key f5{0, scan::f5};
constexpr Key f6{0, scan::f6};
constexpr Key f7{0, scan::f7};
constexpr Key f8{0, scan::f8};
constexpr Key f9{0, scan::f9};
constexpr Key f10{0, scan::f10};
constexpr Key up{0, scan::up};
constexpr Key down{0, scan::down};
constexpr Key left{0, scan::left};
constexpr Key right{0, scan::right};
constexpr Key home{0, scan::home};
constexpr Key end{0, scan::end};
constexpr Key page_up{0, scan::page_up};
constexpr Key page_down{0, scan::page_down};
constexpr Key insert{0, scan::insert};
constexpr Key del{0, scan::del};
constexpr Key esc{character::escape, scan::esc};
constexpr Key enter{character::enter, scan::enter};
constexpr Key backspace{character::backspace, scan::backspace};
constexpr Key tab{character::tab, scan::tab};
constexpr Key shift_tab{0, scan::tab};
constexpr Key space{character::space, scan::space};

// Ctrl+letter, `letter` from 'a' to 'z': its control code and the letter
// key's scan code (Ctrl+T is (0x14, 0x14), Ctrl+I is (0x09, 0x17): not Tab).
constexpr Key ctrl(char letter) {
    return {character::ctrl(letter), us_scan_of(letter)};
}
constexpr Key ctrl_c = ctrl('c');
constexpr Key ctrl_d = ctrl('d');
constexpr Key ctrl_e = ctrl('e');
constexpr Key ctrl_i = ctrl('i');
constexpr Key ctrl_t = ctrl('t');
constexpr Key ctrl_v = ctrl('v');

// The paste key, which a host delivers after it has filled the clipboard
// (platform/clipboard.h) from its desktop. No key of the PC keyboard gives
// this pair through interrupt 0x16 (set-1 scan codes end at 0x58, the
// enhanced keyboard's extended codes at 0xA6), so no key changes its
// meaning; where the system does not paste it is an ignored extended key,
// and the console read gives 0, then 0xFF, which answers no prompt.
constexpr Key paste{0, 0xFF};
}  // namespace keys

}  // namespace pc
