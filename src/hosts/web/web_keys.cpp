// KeyboardEvent values onto BIOS pairs, with the same meanings as in the
// window (window_keys.h): a typing key's character is the one the user's
// layout gives (KeyboardEvent.key), with the scan code of the key's place;
// every other key goes by its place (KeyboardEvent.code, named after the
// US layout) through the BIOS table.
#include "hosts/web/web_keys.h"

#include <array>
#include <cstdint>
#include <span>

#include "hosts/shared/bios_keys.h"
#include "hosts/shared/typed_chars.h"

namespace hosts {

namespace {

namespace scan = pc::scan;

struct WebPosition {
    std::string_view code;
    std::uint8_t scan;
    bool gray = false;    // the E0-prefixed copy of a keypad key
    bool typing = false;  // a key of the typewriter area: its character follows the layout
};

constexpr bool gray = true;
constexpr bool typing = true;

constexpr WebPosition positions[] = {
    {"KeyA", pc::us_scan_of('a'), false, typing},
    {"KeyB", pc::us_scan_of('b'), false, typing},
    {"KeyC", pc::us_scan_of('c'), false, typing},
    {"KeyD", pc::us_scan_of('d'), false, typing},
    {"KeyE", pc::us_scan_of('e'), false, typing},
    {"KeyF", pc::us_scan_of('f'), false, typing},
    {"KeyG", pc::us_scan_of('g'), false, typing},
    {"KeyH", pc::us_scan_of('h'), false, typing},
    {"KeyI", pc::us_scan_of('i'), false, typing},
    {"KeyJ", pc::us_scan_of('j'), false, typing},
    {"KeyK", pc::us_scan_of('k'), false, typing},
    {"KeyL", pc::us_scan_of('l'), false, typing},
    {"KeyM", pc::us_scan_of('m'), false, typing},
    {"KeyN", pc::us_scan_of('n'), false, typing},
    {"KeyO", pc::us_scan_of('o'), false, typing},
    {"KeyP", pc::us_scan_of('p'), false, typing},
    {"KeyQ", pc::us_scan_of('q'), false, typing},
    {"KeyR", pc::us_scan_of('r'), false, typing},
    {"KeyS", pc::us_scan_of('s'), false, typing},
    {"KeyT", pc::us_scan_of('t'), false, typing},
    {"KeyU", pc::us_scan_of('u'), false, typing},
    {"KeyV", pc::us_scan_of('v'), false, typing},
    {"KeyW", pc::us_scan_of('w'), false, typing},
    {"KeyX", pc::us_scan_of('x'), false, typing},
    {"KeyY", pc::us_scan_of('y'), false, typing},
    {"KeyZ", pc::us_scan_of('z'), false, typing},
    {"Digit1", pc::us_scan_of('1'), false, typing},
    {"Digit2", pc::us_scan_of('2'), false, typing},
    {"Digit3", pc::us_scan_of('3'), false, typing},
    {"Digit4", pc::us_scan_of('4'), false, typing},
    {"Digit5", pc::us_scan_of('5'), false, typing},
    {"Digit6", pc::us_scan_of('6'), false, typing},
    {"Digit7", pc::us_scan_of('7'), false, typing},
    {"Digit8", pc::us_scan_of('8'), false, typing},
    {"Digit9", pc::us_scan_of('9'), false, typing},
    {"Digit0", pc::us_scan_of('0'), false, typing},
    {"Minus", pc::us_scan_of('-'), false, typing},
    {"Equal", pc::us_scan_of('='), false, typing},
    {"BracketLeft", pc::us_scan_of('['), false, typing},
    {"BracketRight", pc::us_scan_of(']'), false, typing},
    {"Backslash", pc::us_scan_of('\\'), false, typing},
    {"Semicolon", pc::us_scan_of(';'), false, typing},
    {"Quote", pc::us_scan_of('\''), false, typing},
    {"Backquote", pc::us_scan_of('`'), false, typing},
    {"Comma", pc::us_scan_of(','), false, typing},
    {"Period", pc::us_scan_of('.'), false, typing},
    {"Slash", pc::us_scan_of('/'), false, typing},
    {"IntlBackslash", scan::iso_less_than, false, typing},
    {"IntlRo", scan::ro, false, typing},
    {"IntlYen", scan::yen, false, typing},
    {"Space", scan::space, false, typing},
    {"Escape", scan::esc},
    {"Enter", scan::enter},
    {"Backspace", scan::backspace},
    {"Tab", scan::tab},
    {"F1", scan::f1},
    {"F2", scan::f2},
    {"F3", scan::f3},
    {"F4", scan::f4},
    {"F5", scan::f5},
    {"F6", scan::f6},
    {"F7", scan::f7},
    {"F8", scan::f8},
    {"F9", scan::f9},
    {"F10", scan::f10},
    {"Insert", scan::insert, gray},
    {"Delete", scan::del, gray},
    {"Home", scan::home, gray},
    {"End", scan::end, gray},
    {"PageUp", scan::page_up, gray},
    {"PageDown", scan::page_down, gray},
    {"ArrowUp", scan::up, gray},
    {"ArrowDown", scan::down, gray},
    {"ArrowLeft", scan::left, gray},
    {"ArrowRight", scan::right, gray},
    {"NumpadEnter", scan::enter, gray},
    {"NumpadDivide", scan::slash, gray},
    {"NumpadMultiply", scan::keypad_star},
    {"NumpadSubtract", scan::keypad_minus},
    {"NumpadAdd", scan::keypad_plus},
    {"Numpad7", scan::home},
    {"Numpad8", scan::up},
    {"Numpad9", scan::page_up},
    {"Numpad4", scan::left},
    {"Numpad5", scan::keypad_5},
    {"Numpad6", scan::right},
    {"Numpad1", scan::end},
    {"Numpad2", scan::down},
    {"Numpad3", scan::page_down},
    {"Numpad0", scan::insert},
    {"NumpadDecimal", scan::del},
};

const WebPosition* position_of(std::string_view code) {
    for (const WebPosition& p : positions)
        if (p.code == code) return &p;
    return nullptr;
}

// The Japanese keyboard's keys that type no character, as the editor's keys
// that do the same: 半角/全角 and カタカナ/ひらがな switch kana input (F10),
// 変換 converts (Space), 無変換 turns the kana into katakana and back (F7).
// Browsers name them by `key` (半角/全角 has no `code` of its own: it sits
// where the US keyboard has the grave accent).
std::optional<pc::Key> japanese_key(std::string_view key, std::string_view code) {
    constexpr std::string_view mode_keys[] = {"Hankaku",  "Zenkaku",  "ZenkakuHankaku",
                                              "Hiragana", "Katakana", "HiraganaKatakana",
                                              "KanaMode"};
    for (std::string_view m : mode_keys)
        if (key == m) return pc::keys::f10;
    if (key == "Convert" || code == "Convert") return pc::keys::space;
    if (key == "NonConvert" || code == "NonConvert") return pc::keys::f7;
    if (code == "KanaMode") return pc::keys::f10;
    return std::nullopt;
}

// The one character `key` holds; nothing for a key name ("Enter", "Dead").
std::optional<std::uint32_t> single_character(std::string_view key) {
    if (key.empty()) return std::nullopt;
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(key.data()),
                                        key.size());
    Utf8Char c = decode_utf8(bytes);
    if (c.length != key.size() || c.code == 0xFFFD) return std::nullopt;
    return c.code;
}

bool is_ascii_letter(std::uint32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::optional<pc::Key> bios_key_for_web(std::string_view key, std::string_view code,
                                        const WebModifiers& mods) {
    if (std::optional<pc::Key> k = japanese_key(key, code)) return k;
    const WebPosition* place = position_of(code);
    std::optional<std::uint32_t> character = single_character(key);
    // AltGr comes as Ctrl+Alt on some systems; what it types is a character.
    bool alt_graph = mods.alt_graph || (mods.ctrl && mods.alt && character &&
                                        !is_ascii_letter(*character) && *character != ' ');
    bool ctrl = mods.ctrl && !alt_graph;
    bool alt = mods.alt && !alt_graph;
    Modifiers by_place;
    by_place.shift = mods.shift;
    by_place.ctrl = ctrl;
    by_place.alt = alt;
    by_place.caps_lock = mods.caps_lock;
    by_place.num_lock = mods.num_lock;

    if (ctrl && !alt && character && is_ascii_letter(*character)) {
        // Ctrl+letter by the letter on the key, with that letter's code.
        return pc::keys::ctrl(static_cast<char>(*character | 0x20));
    }
    if (place == nullptr) {
        // A character without a key's place: text a soft keyboard typed
        // (iOS gives its keys no code; the page's text field gives none).
        // It is typed as on a US keyboard, as a key script types it.
        if (!code.empty() || !character) return std::nullopt;
        std::optional<std::uint8_t> byte = editor_byte_for(*character);
        if (!byte) return std::nullopt;
        if (*byte < 0x80) return bios_key_for_char(*byte, Modifiers{});
        return pc::Key{*byte, 0};
    }
    if (!place->typing || ctrl || alt) {
        // By its place. The keypad gives a digit by `key` when Num Lock is
        // on, whatever state the page could read.
        if (character && code.substr(0, 6) == "Numpad") {
            by_place.num_lock = true;
            by_place.shift = false;
        } else if (code.substr(0, 6) == "Numpad") {
            by_place.num_lock = false;
            by_place.shift = false;
        }
        return bios_key(place->scan, place->gray, by_place);
    }
    // A typing key: the character the layout gives, at the key's place. A
    // dead key (key "Dead") and characters the editor has no code for type
    // nothing.
    if (!character) return std::nullopt;
    std::optional<std::uint8_t> byte = editor_byte_for(*character);
    if (!byte) return std::nullopt;
    return pc::Key{*byte, place->scan};
}

}  // namespace hosts
