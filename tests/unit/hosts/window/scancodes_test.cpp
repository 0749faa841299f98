// The window's key map: SDL key positions with modifiers as the BIOS pairs
// the editor's command table and typing expect, as on a US keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/shared/bios_keys.h"
#include "hosts/window/window_keys.h"
#include "support/encoding.h"

namespace {

// Feeds SDL scancodes with modifier masks to hosts::bios_key_for_scancode and checks the pair
// returned, with no layout symbol or text event involved. One test walks a table of pairs written
// out by hand; the other works out the pairs for the 26 letters from their positions in the US
// rows. Caps Lock and Num Lock come in with the mask, so no call depends on an earlier one. A
// lookup may give nothing, so both tests check the optional before they read it.
struct SdlCase {
    const char* name;
    SDL_Scancode scancode;
    // KMOD bits, combined with |. The locks are bits of their own: Caps with Shift gives 'a'
    // again, and Num Lock with Shift turns keypad 8 into 0 with 0x48, the pair of Up.
    std::uint16_t mods;
    // Zero differs from -1: it expects a key that has a scan code but no character, such as F1.
    int character;  // -1: no key
    int scan;
};

TEST(WindowScancodes, GiveTheBiosPairsOfAUsKeyboard) {
    // Caps Lock touches letters only, so 1 stays '1' under it. Num Lock touches the keypad only,
    // so gray Home keeps 0 with 0x47, while keypad 7 changes between '7' and 0 on that same scan
    // code.
    const SdlCase cases[] = {
        {"a", SDL_SCANCODE_A, KMOD_NONE, 'a', 0x1E},
        {"Shift+a", SDL_SCANCODE_A, KMOD_LSHIFT, 'A', 0x1E},
        {"Caps a", SDL_SCANCODE_A, KMOD_CAPS, 'A', 0x1E},
        {"Caps Shift+a", SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 'a', 0x1E},
        {"Caps 1", SDL_SCANCODE_1, KMOD_CAPS, '1', 0x02},
        {"Shift+1", SDL_SCANCODE_1, KMOD_LSHIFT, '!', 0x02},
        {"Shift+2", SDL_SCANCODE_2, KMOD_LSHIFT, '@', 0x03},
        {"Shift+quote", SDL_SCANCODE_APOSTROPHE, KMOD_LSHIFT, '"', 0x28},
        {"slash", SDL_SCANCODE_SLASH, KMOD_NONE, '/', 0x35},
        {"Space", SDL_SCANCODE_SPACE, KMOD_NONE, ' ', 0x39},
        {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, 9, 0x0F},
        {"Shift+Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, 0, 0x0F},
        {"Ctrl+I", SDL_SCANCODE_I, KMOD_LCTRL, 9, 0x17},
        {"Ctrl+T", SDL_SCANCODE_T, KMOD_LCTRL, 0x14, 0x14},
        {"Ctrl+E", SDL_SCANCODE_E, KMOD_RCTRL, 0x05, 0x12},
        {"Ctrl+C", SDL_SCANCODE_C, KMOD_LCTRL, 0x03, 0x2E},
        {"Ctrl+D", SDL_SCANCODE_D, KMOD_LCTRL, 0x04, 0x20},
        {"Ctrl+V", SDL_SCANCODE_V, KMOD_LCTRL, 0x16, 0x2F},
        {"Ctrl+Shift+V", SDL_SCANCODE_V, KMOD_LCTRL | KMOD_LSHIFT, 0x16, 0x2F},
        {"Ctrl+Caps V", SDL_SCANCODE_V, KMOD_LCTRL | KMOD_CAPS, 0x16, 0x2F},
        {"Ctrl+1 types nothing", SDL_SCANCODE_1, KMOD_LCTRL, -1, 0},
        {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, 13, 0x1C},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13, 0x1C},
        {"Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, 0x01},
        {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, 0x0E},
        {"F1", SDL_SCANCODE_F1, KMOD_NONE, 0, 0x3B},
        {"F3", SDL_SCANCODE_F3, KMOD_NONE, 0, 0x3D},
        {"F10", SDL_SCANCODE_F10, KMOD_NONE, 0, 0x44},
        {"Shift+F1", SDL_SCANCODE_F1, KMOD_LSHIFT, 0, 0x54},
        {"Up", SDL_SCANCODE_UP, KMOD_NONE, 0, 0x48},
        {"Down", SDL_SCANCODE_DOWN, KMOD_NONE, 0, 0x50},
        {"Left", SDL_SCANCODE_LEFT, KMOD_NONE, 0, 0x4B},
        {"Right", SDL_SCANCODE_RIGHT, KMOD_NONE, 0, 0x4D},
        {"Home", SDL_SCANCODE_HOME, KMOD_NONE, 0, 0x47},
        {"End", SDL_SCANCODE_END, KMOD_NONE, 0, 0x4F},
        {"PgUp", SDL_SCANCODE_PAGEUP, KMOD_NONE, 0, 0x49},
        {"PgDn", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0, 0x51},
        {"Ins", SDL_SCANCODE_INSERT, KMOD_NONE, 0, 0x52},
        {"Del", SDL_SCANCODE_DELETE, KMOD_NONE, 0, 0x53},
        {"gray Home ignores Num Lock", SDL_SCANCODE_HOME, KMOD_NUM, 0, 0x47},
        {"Ctrl+Right", SDL_SCANCODE_RIGHT, KMOD_LCTRL, 0, 0x74},
        {"keypad 7 with Num Lock", SDL_SCANCODE_KP_7, KMOD_NUM, '7', 0x47},
        {"keypad 7 without Num Lock is Home", SDL_SCANCODE_KP_7, KMOD_NONE, 0, 0x47},
        {"Shift inverts Num Lock", SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, 0, 0x48},
        {"keypad period", SDL_SCANCODE_KP_PERIOD, KMOD_NUM, '.', 0x53},
        {"keypad slash", SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, '/', 0x35},
        {"keypad plus", SDL_SCANCODE_KP_PLUS, KMOD_NONE, '+', 0x4E},
        {"keypad 5 without Num Lock", SDL_SCANCODE_KP_5, KMOD_NONE, -1, 0},
        {"Alt+x", SDL_SCANCODE_X, KMOD_LALT, 0, 0x2D},
        {"Shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, -1, 0},
        {"Caps Lock alone", SDL_SCANCODE_CAPSLOCK, KMOD_NONE, -1, 0},
        {"a key no PC has", SDL_SCANCODE_AUDIOPLAY, KMOD_NONE, -1, 0},
    };
    for (const SdlCase& c : cases) {
        auto key = hosts::bios_key_for_scancode(c.scancode, c.mods);
        if (c.character < 0) {
            EXPECT_FALSE(key.has_value()) << c.name;
            // There is no pair to compare for such a row, and its scan value is just a filler.
            continue;
        }
        // Ends the whole test on a missing key, because the lines below would read an empty
        // optional; the remaining rows are then not run.
        ASSERT_TRUE(key.has_value()) << c.name;
        EXPECT_EQ(key->character, c.character) << c.name;
        EXPECT_EQ(key->scan, c.scan) << c.name;
    }
}

TEST(WindowScancodes, EveryLetterCarriesItsOwnScanCodeWithCtrl) {
    // The US row layout: Ctrl+letter is 1..26 with the letter's own scan code.
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // Scan code of the first letter in each row. Codes rise by one along a row but jump between
    // rows: p ends the first at 0x19, and a starts the next at 0x1E.
    const int starts[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; rows[r][i] != '\0'; ++i) {
            char letter = rows[r][i];
            // SDL numbers its letter scancodes alphabetically without gaps, so 't' is
            // SDL_SCANCODE_A + 19. The rows must therefore hold lowercase letters only.
            auto sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter - 'a'));
            auto plain = hosts::bios_key_for_scancode(sc, KMOD_NONE);
            auto ctrl = hosts::bios_key_for_scancode(sc, KMOD_LCTRL);
            // Both lookups must give a key before either is read. The first letter without one
            // stops the test.
            ASSERT_TRUE(plain && ctrl) << letter;
            EXPECT_EQ(plain->character, letter);
            // The position in the row gives the scan code: t has r = 0 and i = 4, so 0x10 + 4 =
            // 0x14.
            EXPECT_EQ(plain->scan, starts[r] + i) << letter;
            // Counts from 1, so a gives 1, t gives 20 and z gives 26.
            EXPECT_EQ(ctrl->character, letter - 'a' + 1) << letter;
            // Ctrl changes the character but must leave the scan code alone: s keeps 0x1F while
            // its character becomes 19.
            EXPECT_EQ(ctrl->scan, starts[r] + i) << letter;
        }
    }
}

}  // namespace
