// The US keyboard table of the PC BIOS: for every set-1 scan code what the
// key types alone, with Shift, with Ctrl and with Alt, following the codes of
// interrupt 0x16 (the enhanced keyboard's codes where the original one gave
// none, function 0 folding the gray keys' 0xE0 into 0).
#include "hosts/bios_keys.h"

#include <array>

namespace hosts {

namespace {

// Selects the modifier rules that bios_key applies to a table entry. One rule set serves each
// kind, so a key with another response to Alt, Caps Lock or Num Lock needs another kind, not just
// other characters. bios_key_for_char searches only letter and typing entries.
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
    // A separate flag is needed because a Ctrl character code of 0 is a real result: Ctrl+2 gives
    // (0, 0x03), while Ctrl+1 gives no key. Only the typing branch of bios_key tests it.
    bool has_ctrl = false;       // Ctrl gives a key at all
    std::uint8_t ctrl_char = 0;  // with Ctrl: character code
    std::uint8_t ctrl_scan = 0;  //            scan code
};

constexpr std::size_t key_table_size = 0x59;  // scan codes 0x00..0x58

constexpr KeyDef typing(char normal, char shifted) {
    return {KeyKind::typing, normal, shifted, false, 0, 0};
}
constexpr KeyDef typing(char normal, char shifted, std::uint8_t ctrl_char, std::uint8_t ctrl_scan) {
    return {KeyKind::typing, normal, shifted, true, ctrl_char, ctrl_scan};
}
// Takes a lowercase letter only, since both results are offsets from 'a': 't' gives 'T' and Ctrl
// code 0x14. The Ctrl scan code stays 0 because bios_key answers Ctrl+letter with the key's own
// scan code.
constexpr KeyDef letter(char c) {
    return {KeyKind::letter,
            c,
            static_cast<char>(c - 'a' + 'A'),
            true,
            static_cast<std::uint8_t>(c - 'a' + 1),
            0};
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
    // Entries not assigned below keep kind none, so modifier keys and gaps in the codes type
    // nothing.
    std::array<KeyDef, key_table_size> t{};
    t[0x01] = typing(27, 27, 0x1B, 0x01);
    constexpr char digits[] = "1234567890";
    constexpr char shifted_digits[] = "!@#$%^&*()";
    for (int i = 0; i < 10; ++i) t[0x02 + i] = typing(digits[i], shifted_digits[i]);
    // Must come after the digit loop: it replaces the plain entries for 2 and 6, the two digits
    // that also give a key with Ctrl.
    t[0x03] = typing('2', '@', 0x00, 0x03);
    t[0x07] = typing('6', '^', 0x1E, 0x07);
    t[0x0C] = typing('-', '_', 0x1F, 0x0C);
    t[0x0D] = typing('=', '+');
    t[0x0E] = typing(8, 8, 0x7F, 0x0E);
    t[0x0F] = typing(9, 0, 0x00, 0x94);  // Shift+Tab is (0, 0x0F): shifted 0
    constexpr char row_q[] = "qwertyuiop";
    for (int i = 0; i < 10; ++i) t[0x10 + i] = letter(row_q[i]);
    t[0x1A] = typing('[', '{', 0x1B, 0x1A);
    t[0x1B] = typing(']', '}', 0x1D, 0x1B);
    t[0x1C] = typing(13, 13, 0x0A, 0x1C);
    constexpr char row_a[] = "asdfghjkl";
    for (int i = 0; i < 9; ++i) t[0x1E + i] = letter(row_a[i]);
    t[0x27] = typing(';', ':');
    t[0x28] = typing('\'', '"');
    t[0x29] = typing('`', '~');
    t[0x2B] = typing('\\', '|', 0x1C, 0x2B);
    constexpr char row_z[] = "zxcvbnm";
    for (int i = 0; i < 7; ++i) t[0x2C + i] = letter(row_z[i]);
    t[0x33] = typing(',', '<');
    t[0x34] = typing('.', '>');
    t[0x35] = typing('/', '?');
    t[0x37] = keypad_op('*', 0x96);
    t[0x39] = typing(' ', ' ', 0x20, 0x39);
    for (int i = 0; i < 10; ++i) t[0x3B + i] = function_key();
    t[0x47] = keypad('7', 0x77);
    t[0x48] = keypad('8', 0x8D);
    t[0x49] = keypad('9', 0x84);
    t[0x4A] = keypad_op('-', 0x8E);
    t[0x4B] = keypad('4', 0x73);
    t[0x4C] = keypad('5', 0x8F);
    t[0x4D] = keypad('6', 0x74);
    t[0x4E] = keypad_op('+', 0x90);
    t[0x4F] = keypad('1', 0x75);
    t[0x50] = keypad('2', 0x91);
    t[0x51] = keypad('3', 0x76);
    t[0x52] = keypad('0', 0x92);
    t[0x53] = keypad('.', 0x93);
    t[0x57] = function_key();
    t[0x58] = function_key();
    return t;
}

constexpr std::array<KeyDef, key_table_size> key_table = make_key_table();
// These checks catch a row string that is misspelled or starts at the wrong scan code while
// compiling.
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
    // When several modifiers are held, Alt wins over Ctrl and Ctrl over Shift; the result indexes
    // both scan tables in that order.
    int variant = mods.alt ? 3 : mods.ctrl ? 2 : mods.shift ? 1 : 0;
    if (code >= scan::f1 && code <= scan::f10) {
        constexpr std::array<std::uint8_t, 4> bases = {0x3B, 0x54, 0x5E, 0x68};
        // F1 to F10 run consecutively from each base: Shift+F3 is 0x54 + 2 = 0x56.
        return key(0, static_cast<std::uint8_t>(bases[variant] + code - scan::f1));
    }
    return key(0, f11_f12_scans[code == scan::f11 ? 0 : 1][variant]);
}

// The gray copies of keypad keys, keypad Enter and keypad slash.
std::optional<pc::Key> gray_key_code(std::uint8_t code, const Modifiers& mods) {
    if (code == scan::enter) {
        if (mods.alt) return key(0, 0xA6);
        return mods.ctrl ? key(0x0A, code) : key(13, code);
    }
    if (code == 0x35) {
        if (mods.alt) return key(0, 0xA4);
        return mods.ctrl ? key(0, 0x95) : key('/', code);
    }
    // What is left is the navigation block, which shares its scan codes with the keypad. The three
    // codes in its middle are keypad - 5 +, which have no gray copy. This range check also keeps
    // the table lookup below within bounds.
    if (code < scan::home || code > scan::del || code == 0x4A || code == 0x4C || code == 0x4E) {
        return std::nullopt;
    }
    // Home, 0x47, becomes 0x97 with Alt, and Del, 0x53, becomes 0xA3.
    if (mods.alt) return key(0, static_cast<std::uint8_t>(code + 0x50));
    if (mods.ctrl) return key(0, key_table[code].ctrl_scan);
    return key(0, code);
}

}  // namespace

std::optional<pc::Key> bios_key(std::uint8_t code, bool gray, const Modifiers& mods) {
    // Gray keys go first because they reuse scan codes of other keys: 0x35 is the main slash
    // without the flag and the keypad slash with it. Num Lock and Shift do not affect them.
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
            // Shift and Caps Lock cancel each other, so both together type the small letter. The
            // typing keys below look at Shift alone.
            return key(
                static_cast<std::uint8_t>(mods.shift != mods.caps_lock ? def.shifted : def.normal),
                code);
        case KeyKind::typing:
            if (mods.alt) {
                if (code == scan::space) return key(' ', code);
                // The top row from 1 to = maps to 0x78..0x83 with Alt: the key 1, scan code 0x02,
                // gives 0x78.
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
            // Shift reverses Num Lock: exactly one of them gives the digit, both or neither the
            // navigation key. Keypad 5 has no navigation meaning, so it then gives nothing.
            if (mods.num_lock != mods.shift)
                return key(static_cast<std::uint8_t>(def.normal), code);
            if (code == 0x4C) return std::nullopt;
            return key(0, code);
        case KeyKind::keypad_op:
            if (mods.alt) return key(0, code);
            if (mods.ctrl) return key(0, def.ctrl_scan);
            return key(static_cast<std::uint8_t>(def.normal), code);
    }
    return std::nullopt;
}

// Works backwards from a character to the key that types it, then lets bios_key apply the
// modifiers. The first match in scan code order wins, and keypad entries are skipped, so '7' comes
// from the top row as scan code 0x08. A control character without a key of its own, such as 1,
// gives no result.
std::optional<pc::Key> bios_key_for_char(std::uint32_t c, Modifiers mods) {
    if (c == 0x7F) c = 8;  // the Delete character that terminals send for Backspace
    if (c == 0 || c > 0x7E) return std::nullopt;
    for (std::uint8_t code = 0; code < key_table_size; ++code) {
        const KeyDef& def = key_table[code];
        if (def.kind != KeyKind::letter && def.kind != KeyKind::typing) continue;
        if (static_cast<std::uint8_t>(def.normal) == c) return bios_key(code, false, mods);
        if (def.shifted != 0 && static_cast<std::uint8_t>(def.shifted) == c) {
            // The character itself implies Shift, and Caps Lock is cleared because it would cancel
            // that Shift for a letter: 'A' would come back as 'a'. mods is a by-value copy, so the
            // caller's modifiers stay as they were.
            mods.shift = true;
            mods.caps_lock = false;
            return bios_key(code, false, mods);
        }
    }
    return std::nullopt;
}

}  // namespace hosts
