// The US keyboard table of the PC BIOS: for every set-1 scan code what the
// key types alone, with Shift, with Ctrl and with Alt, following the codes of
// interrupt 0x16 (the enhanced keyboard's codes where the original one gave
// none, function 0 folding the gray keys' 0xE0 into 0).
#include "hosts/shared/bios_keys.h"

#include <array>

namespace hosts {

namespace {

namespace scan = pc::scan;
namespace chr = pc::character;

enum class KeyKind : std::uint8_t {
    none,      // a modifier, a lock or an unused code: types nothing
    letter,    // a to z: Shift and Caps Lock give the capital, Ctrl 1..26
    typing,    // digits, punctuation, Space, Esc, Tab, Backspace, Enter
    function,  // F1..F12
    keypad,    // the numeric keypad's 7 8 9 4 5 6 1 2 3 0 . (Num Lock)
    keypad_op  // keypad * - +
};

struct KeyDef {
    KeyKind kind = KeyKind::none;
    char normal = 0;             // character alone
    char shifted = 0;            // character with Shift
    bool has_ctrl = false;       // Ctrl gives a key at all
    std::uint8_t ctrl_char = 0;  // with Ctrl: character code
    std::uint8_t ctrl_scan = 0;  //            scan code
};

constexpr std::size_t key_table_size = pc::scan::f12 + 1;  // scan codes 0x00..0x58

constexpr KeyDef typing(char normal, char shifted) {
    return {KeyKind::typing, normal, shifted, false, 0, 0};
}
constexpr KeyDef typing(char normal, char shifted, std::uint8_t ctrl_char, std::uint8_t ctrl_scan) {
    return {KeyKind::typing, normal, shifted, true, ctrl_char, ctrl_scan};
}
constexpr KeyDef letter(char c) {
    return {KeyKind::letter, c, static_cast<char>(c - 'a' + 'A'), true, pc::character::ctrl(c), 0};
}
constexpr KeyDef keypad(char digit, std::uint8_t ctrl_scan) {
    return {KeyKind::keypad, digit, digit, true, 0, ctrl_scan};
}
constexpr KeyDef keypad_op(char c, std::uint8_t ctrl_scan) {
    return {KeyKind::keypad_op, c, c, true, 0, ctrl_scan};
}
constexpr KeyDef function_key() {
    return {KeyKind::function, 0, 0, true, 0, 0};
}

constexpr std::array<KeyDef, key_table_size> make_key_table() {
    std::array<KeyDef, key_table_size> t{};
    // Ctrl with a key of the typing area that gives a code: that code and
    // the key's own scan code.
    auto ctrl_of = [&t](char c, std::uint8_t ctrl_char) {
        const std::uint8_t code = pc::us_scan_of(c);
        t[code].has_ctrl = true;
        t[code].ctrl_char = ctrl_char;
        t[code].ctrl_scan = code;
    };
    // What the typing area types comes from the US layout.
    for (std::size_t code = 0; code < pc::us_layout_size; ++code) {
        const pc::LayoutKey& k = pc::us_layout[code];
        if (k.normal >= 'a' && k.normal <= 'z') {
            t[code] = letter(k.normal);
        } else if (k.normal != 0) {
            t[code] = typing(k.normal, k.shifted);
        }
    }
    t[scan::esc] = typing(chr::escape, chr::escape, chr::escape, scan::esc);
    ctrl_of('2', 0x00);
    ctrl_of('6', 0x1E);
    ctrl_of('-', 0x1F);
    t[scan::backspace] = typing(chr::backspace, chr::backspace, 0x7F, scan::backspace);
    t[scan::tab] = typing(chr::tab, 0, 0x00, 0x94);  // Shift+Tab is (0, 0x0F): shifted 0
    ctrl_of('[', 0x1B);
    ctrl_of(']', 0x1D);
    t[scan::enter] = typing(chr::enter, chr::enter, 0x0A, scan::enter);
    ctrl_of('\\', 0x1C);
    t[scan::keypad_star] = keypad_op('*', 0x96);
    ctrl_of(' ', chr::space);
    for (std::uint8_t code = scan::f1; code <= scan::f10; ++code) t[code] = function_key();
    t[scan::home] = keypad('7', 0x77);
    t[scan::up] = keypad('8', 0x8D);
    t[scan::page_up] = keypad('9', 0x84);
    t[scan::keypad_minus] = keypad_op('-', 0x8E);
    t[scan::left] = keypad('4', 0x73);
    t[scan::keypad_5] = keypad('5', 0x8F);
    t[scan::right] = keypad('6', 0x74);
    t[scan::keypad_plus] = keypad_op('+', 0x90);
    t[scan::end] = keypad('1', 0x75);
    t[scan::down] = keypad('2', 0x91);
    t[scan::page_down] = keypad('3', 0x76);
    t[scan::insert] = keypad('0', 0x92);
    t[scan::del] = keypad('.', 0x93);
    t[scan::f11] = function_key();
    t[scan::f12] = function_key();
    return t;
}

constexpr std::array<KeyDef, key_table_size> key_table = make_key_table();
static_assert(key_table[0x1E].normal == 'a' && key_table[0x2C].normal == 'z');
static_assert(key_table[0x14].ctrl_char == 0x14, "Ctrl+T is (0x14, 0x14)");
static_assert(key_table[0x17].normal == 'i' && key_table[0x17].ctrl_char == 9);

constexpr pc::Key key(std::uint8_t character, std::uint8_t scan_code) {
    return {character, scan_code};
}

// F11 and F12: alone, Shift, Ctrl, Alt.
constexpr std::array<std::array<std::uint8_t, 4>, 2> f11_f12_scans = {
    {{0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C}}};

std::optional<pc::Key> function_key_code(std::uint8_t code, const Modifiers& mods) {
    const std::size_t variant = mods.alt ? 3 : mods.ctrl ? 2 : mods.shift ? 1 : 0;
    if (code >= scan::f1 && code <= scan::f10) {
        constexpr std::array<std::uint8_t, 4> bases = {scan::f1, 0x54, 0x5E, 0x68};
        return key(0, static_cast<std::uint8_t>(bases[variant] + code - scan::f1));
    }
    return key(0, f11_f12_scans[code == scan::f11 ? 0 : 1][variant]);
}

// The gray copies of keypad keys, keypad Enter and keypad slash.
std::optional<pc::Key> gray_key_code(std::uint8_t code, const Modifiers& mods) {
    if (code == scan::enter) {
        if (mods.alt) return key(0, 0xA6);
        return mods.ctrl ? key(0x0A, code) : key(chr::enter, code);
    }
    if (code == scan::slash) {
        if (mods.alt) return key(0, 0xA4);
        return mods.ctrl ? key(0, 0x95) : key('/', code);
    }
    if (code < scan::home || code > scan::del || code == scan::keypad_minus ||
        code == scan::keypad_5 || code == scan::keypad_plus) {
        return std::nullopt;
    }
    if (mods.alt) return key(0, static_cast<std::uint8_t>(code + 0x50));
    if (mods.ctrl) return key(0, key_table[code].ctrl_scan);
    return key(0, code);
}

}  // namespace

std::optional<pc::Key> bios_key(std::uint8_t code, bool gray, const Modifiers& mods) {
    if (gray) return gray_key_code(code, mods);
    if (code >= key_table_size) return std::nullopt;
    const KeyDef& def = key_table[code];
    switch (def.kind) {
        case KeyKind::none:
            return std::nullopt;
        case KeyKind::function:
            return function_key_code(code, mods);
        case KeyKind::letter:
            if (mods.alt) return key(0, code);
            if (mods.ctrl) return key(def.ctrl_char, code);
            return key(
                static_cast<std::uint8_t>(mods.shift != mods.caps_lock ? def.shifted : def.normal),
                code);
        case KeyKind::typing:
            if (mods.alt) {
                if (code == scan::space) return key(' ', code);
                if (code >= 0x02 && code <= 0x0D)
                    return key(0, static_cast<std::uint8_t>(code + 0x76));
                if (code == scan::tab) return key(0, 0xA5);
                return key(0, code);
            }
            if (mods.ctrl) {
                if (!def.has_ctrl) return std::nullopt;
                return key(def.ctrl_char, def.ctrl_scan);
            }
            return key(static_cast<std::uint8_t>(mods.shift ? def.shifted : def.normal), code);
        case KeyKind::keypad:
            if (mods.alt) return std::nullopt;  // Alt+digits composes a code: not offered
            if (mods.ctrl) return key(0, def.ctrl_scan);
            if (mods.num_lock != mods.shift)
                return key(static_cast<std::uint8_t>(def.normal), code);
            if (code == scan::keypad_5) return std::nullopt;
            return key(0, code);
        case KeyKind::keypad_op:
            if (mods.alt) return key(0, code);
            if (mods.ctrl) return key(0, def.ctrl_scan);
            return key(static_cast<std::uint8_t>(def.normal), code);
    }
    return std::nullopt;
}

namespace {

// For each character up to 0x7E, the first key of the table that types it
// and whether with Shift: the key's scan code, 0x80 for Shift, 0 for none.
constexpr std::array<std::uint8_t, 0x7F> make_char_keys() {
    std::array<std::uint8_t, 0x7F> keys{};
    for (std::size_t code = key_table_size; code-- > 0;) {
        const KeyDef& def = key_table[code];
        if (def.kind != KeyKind::letter && def.kind != KeyKind::typing) continue;
        const auto shifted = static_cast<std::uint8_t>(def.shifted);
        if (shifted != 0 && shifted < keys.size())
            keys[shifted] = static_cast<std::uint8_t>(code | 0x80);
        const auto normal = static_cast<std::uint8_t>(def.normal);
        if (normal != 0 && normal < keys.size()) keys[normal] = static_cast<std::uint8_t>(code);
    }
    return keys;
}
constexpr std::array<std::uint8_t, 0x7F> char_keys = make_char_keys();
static_assert(key_table_size <= 0x80, "a scan code leaves the top bit for Shift");
static_assert(key_table[0].kind != KeyKind::letter && key_table[0].kind != KeyKind::typing,
              "scan code 0 types nothing, so 0 can stand for no key");

}  // namespace

std::optional<pc::Key> bios_key_for_char(std::uint32_t c, Modifiers mods) {
    if (c == 0x7F) c = 8;  // the Delete character that terminals send for Backspace
    if (c == 0 || c > 0x7E) return std::nullopt;
    const std::uint8_t key = char_keys[c];
    if (key == 0) return std::nullopt;
    if ((key & 0x80) != 0) {
        mods.shift = true;
        mods.caps_lock = false;
    }
    return bios_key(static_cast<std::uint8_t>(key & 0x7F), false, mods);
}

}  // namespace hosts
