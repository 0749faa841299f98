// The web page's keys: KeyboardEvent key/code pairs of several layouts, as
// the BIOS pairs the editor expects, with the meanings the window gives
// them (the layout's character at the key's place, Ctrl+letter by the
// letter, the Japanese keyboard's own keys).
#include <gtest/gtest.h>

#include <span>

#include "hosts/web/web_keys.h"

namespace {

// One key press and the pair it must give. The browser's key string says what the layout produced,
// while code names the physical place by its US label, so a German z has key "z" and code "KeyY".
struct WebCase {
    const char* name;
    // Either the typed character in UTF-8, such as "\xC2\xA5" for the yen sign, or a key's name,
    // such as "Enter" or "Dead".
    const char* key;
    const char* code;
    hosts::WebModifiers mods;
    // The editor's byte, not a Unicode code point: half-width katakana a, U+FF71, is 0xB1. Zero is
    // a real result, a key that has only a scan code, so a missing key needs a negative value.
    int character;  // -1: no key
    // Not looked at when character is negative.
    int scan;
};

// Designated initializers must follow the order in which WebModifiers declares its fields; a field
// left out keeps its default.
constexpr hosts::WebModifiers none{};
constexpr hosts::WebModifiers shift{.shift = true};
constexpr hosts::WebModifiers ctrl{.ctrl = true};
constexpr hosts::WebModifiers alt{.alt = true};
constexpr hosts::WebModifiers alt_graph{.alt_graph = true};
constexpr hosts::WebModifiers ctrl_alt{.ctrl = true, .alt = true};
// Equal to none, since Num Lock is not told through the modifiers here. The key string carries it:
// Numpad7 comes as "7" with Num Lock and as "Home" without.
constexpr hosts::WebModifiers num_lock_off{};

void expect_keys(std::span<const WebCase> cases) {
    for (const WebCase& c : cases) {
        // Names the row in any failure below; the trace ends with each pass of the loop.
        SCOPED_TRACE(c.name);
        auto key = hosts::bios_key_for_web(c.key, c.code, c.mods);
        if (c.character < 0) {
            EXPECT_FALSE(key.has_value());
            // There is no pair to read in this case, and the next row must still run.
            continue;
        }
        // A failure here returns from expect_keys, so the empty optional is not read and the rows
        // after it do not run. The two checks below let the loop go on.
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->character, c.character);
        EXPECT_EQ(key->scan, c.scan);
    }
}

// The character follows key and the scan code follows code: French a on the Q key gives 'a' with
// 0x10, Q's place. A character the editor has no byte for, such as sharp s, gives no key at all.
TEST(WebKeys, GiveTheLayoutsCharactersAtTheKeysPlaces) {
    const WebCase cases[] = {
        {"US a", "a", "KeyA", none, 'a', 0x1E},
        {"US Shift+a", "A", "KeyA", shift, 'A', 0x1E},
        {"US Shift+2", "@", "Digit2", shift, '@', 0x03},
        {"US Space", " ", "Space", none, ' ', 0x39},
        {"German z (on Y)", "z", "KeyY", none, 'z', 0x15},
        {"German y (on Z)", "y", "KeyZ", none, 'y', 0x2C},
        {"German Shift+7", "/", "Digit7", shift, '/', 0x08},
        {"German AltGr+Q", "@", "KeyQ", alt_graph, '@', 0x10},
        {"German AltGr+Q as Ctrl+Alt", "@", "KeyQ", ctrl_alt, '@', 0x10},
        {"German sharp s: no code for it", "\xC3\x9F", "Minus", none, -1, 0},
        {"German dead accent", "Dead", "Equal", none, -1, 0},
        {"French a (on Q)", "a", "KeyQ", none, 'a', 0x10},
        {"French ampersand", "&", "Digit1", none, '&', 0x02},
        {"French Shift+1", "1", "Digit1", shift, '1', 0x02},
        {"French AltGr+0", "@", "Digit0", alt_graph, '@', 0x0B},
        {"Japanese at sign", "@", "BracketLeft", none, '@', 0x1A},
        {"Japanese Shift+2", "\"", "Digit2", shift, '"', 0x03},
        {"Japanese yen sign", "\xC2\xA5", "IntlYen", none, 0x5C, 0x7D},
        {"Japanese ro key", "\\", "IntlRo", none, '\\', 0x73},
        {"half-width katakana a", "\xEF\xBD\xB1", "KeyA", none, 0xB1, 0x1E},
        {"an input method's key", "Process", "KeyA", none, -1, 0},
        {"unidentified", "Unidentified", "KeyA", none, -1, 0},
    };
    expect_keys(cases);
}

TEST(WebKeys, GiveTheOtherKeysByTheirPlace) {
    const WebCase cases[] = {
        {"Ctrl+letter by the letter (French A on Q)", "a", "KeyQ", ctrl, 0x01, 0x1E},
        {"Ctrl+letter by the letter (Dvorak D on H)", "d", "KeyH", ctrl, 0x04, 0x20},
        {"Ctrl+Shift+I is Ctrl+I, not Tab", "I", "KeyI", {.shift = true, .ctrl = true}, 0x09, 0x17},
        {"Ctrl+Z", "z", "KeyZ", ctrl, 0x1A, 0x2C},
        {"Ctrl+Y", "y", "KeyY", ctrl, 0x19, 0x15},
        {"German Ctrl+Z (on Y)", "z", "KeyY", ctrl, 0x1A, 0x2C},
        {"Ctrl+F", "f", "KeyF", ctrl, 0x06, 0x21},
        {"F5", "F5", "F5", none, 0, 0x3F},
        {"Alt+X", "x", "KeyX", alt, 0, 0x2D},
        {"Ctrl+Space", " ", "Space", ctrl, 0x20, 0x39},
        {"Enter", "Enter", "Enter", none, 13, 0x1C},
        {"keypad Enter", "Enter", "NumpadEnter", none, 13, 0x1C},
        {"Esc", "Escape", "Escape", none, 27, 0x01},
        {"Backspace", "Backspace", "Backspace", none, 8, 0x0E},
        {"Tab", "Tab", "Tab", none, 9, 0x0F},
        {"Shift+Tab", "Tab", "Tab", shift, 0, 0x0F},
        {"F1", "F1", "F1", none, 0, 0x3B},
        {"Shift+F1", "F1", "F1", shift, 0, 0x54},
        {"F10", "F10", "F10", none, 0, 0x44},
        {"F11 is the browser's", "F11", "F11", none, -1, 0},
        {"F12 is the browser's", "F12", "F12", none, -1, 0},
        {"Up", "ArrowUp", "ArrowUp", none, 0, 0x48},
        {"Delete", "Delete", "Delete", none, 0, 0x53},
        {"keypad Del without Num Lock", "Delete", "NumpadDecimal", num_lock_off, 0, 0x53},
        {"Ctrl+Home", "Home", "Home", ctrl, 0, 0x77},
        {"keypad 7 with Num Lock", "7", "Numpad7", none, '7', 0x47},
        {"keypad 7 without Num Lock", "Home", "Numpad7", num_lock_off, 0, 0x47},
        {"keypad plus", "+", "NumpadAdd", none, '+', 0x4E},
        {"Shift alone", "Shift", "ShiftLeft", shift, -1, 0},
        {"Control alone", "Control", "ControlLeft", ctrl, -1, 0},
        {"Hankaku/Zenkaku", "Zenkaku", "Backquote", none, 0, 0x44},
        {"Hankaku/Zenkaku, other name", "ZenkakuHankaku", "Backquote", none, 0, 0x44},
        {"Katakana/Hiragana", "HiraganaKatakana", "KanaMode", none, 0, 0x44},
        {"Henkan converts", "Convert", "Convert", none, ' ', 0x39},
        {"Muhenkan gives katakana", "NonConvert", "NonConvert", none, 0, 0x41},
    };
    expect_keys(cases);
}

// What a soft keyboard types comes as characters without a place (the
// page's text field, iOS's keys): each as a US keyboard types it, so that
// romaji compose as from a hardware keyboard.
TEST(WebKeys, TypeSoftKeyboardCharactersAsAUsKeyboard) {
    // The scan code is looked up from the character here, so the yen sign gets the US backslash
    // key's 0x2B, where the IntlYen key gave 0x7D. Katakana has no US key and keeps its byte with
    // scan code 0.
    const WebCase cases[] = {
        {"a", "a", "", none, 'a', 0x1E},
        {"capital A comes with the letter key's code", "A", "", none, 'A', 0x1E},
        {"at sign on the 2 key", "@", "", none, '@', 0x03},
        {"space", " ", "", none, ' ', 0x39},
        {"yen sign as the backslash", "\xC2\xA5", "", none, 0x5C, 0x2B},
        {"half-width katakana a, no key of its own", "\xEF\xBD\xB1", "", none, 0xB1, 0},
        {"Ctrl held by the key bar: by the letter", "d", "", ctrl, 0x04, 0x20},
        {"a letter with no code for it", "\xC3\xA9", "", none, -1, 0},
        {"a key name is no character", "Enter", "", none, -1, 0},
        {"a character at an unknown place is not text", "a", "Lang1", none, -1, 0},
    };
    expect_keys(cases);
}

}  // namespace
