// The hosts' key maps: SDL key positions with modifiers, and what terminals
// send (bytes, curses key codes, xterm's modified-key reports), as the
// BIOS pairs the editor's command table and typing expect.
#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/bios_keys.h"
#include "hosts/sdl_keys.h"
#include "hosts/term_keys.h"
#include "support/encoding.h"

namespace {

// The table test hands scancode and mods to bios_key_for_sdl and expects character and scan back.
// character is an int so that -1 can stand outside the byte range: 0 is already taken by keys such
// as F1, whose pair is (0, 0x3B). In a -1 row the loop never looks at scan.
struct SdlCase {
    const char* name;
    SDL_Scancode scancode;
    // KMOD_ bits ORed together. The lock states arrive here like held keys: KMOD_CAPS |
    // KMOD_RSHIFT on A must give 'a', as the two cancel, while KMOD_CAPS leaves 1 a '1'.
    std::uint16_t mods;
    int character;  // -1: no key
    int scan;
};

TEST(SdlKeys, GiveTheBiosPairsOfAUsKeyboard) {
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
        auto key = hosts::bios_key_for_sdl(c.scancode, c.mods);
        if (c.character < 0) {
            EXPECT_FALSE(key.has_value()) << c.name;
            continue;
        }
        // Fatal, unlike the two checks after it, because reading through an empty optional is
        // undefined. One missing key therefore ends the test and later rows go untried.
        ASSERT_TRUE(key.has_value()) << c.name;
        EXPECT_EQ(key->character, c.character) << c.name;
        EXPECT_EQ(key->scan, c.scan) << c.name;
    }
}

TEST(SdlKeys, EveryLetterCarriesItsOwnScanCodeWithCtrl) {
    // The US row layout: Ctrl+letter is 1..26 with the letter's own scan code.
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // Scan code of the leftmost letter in each row; the others follow one by one to the right. 'd'
    // stands at index 2 of the second row, so 0x1E + 2 = 0x20, the code the Ctrl+D row expects.
    const int starts[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; rows[r][i] != '\0'; ++i) {
            char letter = rows[r][i];
            // SDL numbers its letter scancodes in alphabetical order, whereas the PC codes follow
            // the position on the keyboard. 'w' is thus SDL_SCANCODE_A + 22 here but 0x10 + 1 =
            // 0x11 in the checks below.
            auto sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter - 'a'));
            auto plain = hosts::bios_key_for_sdl(sc, KMOD_NONE);
            auto ctrl = hosts::bios_key_for_sdl(sc, KMOD_LCTRL);
            ASSERT_TRUE(plain && ctrl) << letter;
            EXPECT_EQ(plain->character, letter);
            EXPECT_EQ(plain->scan, starts[r] + i) << letter;
            EXPECT_EQ(ctrl->character, letter - 'a' + 1) << letter;
            EXPECT_EQ(ctrl->scan, starts[r] + i) << letter;
        }
    }
}

// ---- terminals ---------------------------------------------------------------------

std::vector<int> bytes(const std::string& s) {
    // The codes are ints because curses key codes lie above 0xFF and share the vector type with
    // plain bytes. A literal passed as s ends at its first zero byte, so a zero code would need a
    // braced list instead.
    std::vector<int> codes;
    for (unsigned char c : test::bytes_of(s)) codes.push_back(c);
    return codes;
}

// Decodes all of `codes` as if nothing more could come.
std::vector<pc::Key> decode_all(const std::vector<int>& codes) {
    std::vector<pc::Key> keys;
    std::size_t start = 0;
    while (start < codes.size()) {
        std::span<const int> rest(codes.data() + start, codes.size() - start);
        hosts::Decoded d = hosts::decode_term_key(rest, false);
        EXPECT_NE(d.status, hosts::DecodeStatus::need_more);
        EXPECT_GT(d.used, 0U);
        // The EXPECT above only records the failure. Without this break a decoder that consumes
        // nothing would be given the same codes for ever.
        if (d.used == 0) break;
        // Skipped codes add no key but still count in used, so \xc2z\x80y comes out as just z and
        // y.
        if (d.status == hosts::DecodeStatus::key) keys.push_back(d.key);
        start += d.used;
    }
    return keys;
}

// input is decoded to its end, and keys must then match the result in number and order. An empty
// keys list is a real expectation: KEY_MOUSE is used up and types nothing.
struct TermCase {
    const char* name;
    std::vector<int> input;
    std::vector<std::pair<int, int>> keys;  // (character, scan)
};

// Different reports of one key have to meet in one pair: KEY_F(12), raw \x1b[24~, the xterm report
// 27;5;105 and the CSI u form 105;5 all give (9, 0x17), apart from Tab's (9, 0x0F). The modifier
// number in a report is 1 plus its bits, with Shift 1 and Ctrl 4, so 2 is Shift, 5 is Ctrl and 6
// is Ctrl+Shift.
TEST(TermKeys, GiveTheBiosPairsOfTheKeysTheTerminalReports) {
    // In these literals a \x escape swallows every hex digit that follows it. \xc2z works because
    // z is not one; a digit or a letter from a to f right after an escape needs the literal split
    // in two.
    const TermCase cases[] = {
        {"letters and Shift", bytes("aZ"), {{'a', 0x1E}, {'Z', 0x2C}}},
        {"shifted symbols", bytes("!?~"), {{'!', 0x02}, {'?', 0x35}, {'~', 0x29}}},
        {"Space", bytes(" "), {{' ', 0x39}}},
        {"Tab byte is Tab", bytes("\t"), {{9, 0x0F}}},
        {"CR is Enter", bytes("\r"), {{13, 0x1C}}},
        {"LF is Enter", bytes("\n"), {{13, 0x1C}}},
        {"DEL byte is Backspace", bytes("\x7f"), {{8, 0x0E}}},
        {"BS byte is Backspace", bytes("\x08"), {{8, 0x0E}}},
        {"KEY_BACKSPACE", {KEY_BACKSPACE}, {{8, 0x0E}}},
        {"Ctrl+T", bytes("\x14"), {{0x14, 0x14}}},
        {"Ctrl+E", bytes("\x05"), {{0x05, 0x12}}},
        {"Ctrl+C", bytes("\x03"), {{0x03, 0x2E}}},
        {"Ctrl+D", bytes("\x04"), {{0x04, 0x20}}},
        {"Ctrl+V", bytes("\x16"), {{0x16, 0x2F}}},
        {"Ctrl+S", bytes("\x13"), {{0x13, 0x1F}}},
        {"Ctrl+Z", bytes("\x1a"), {{0x1A, 0x2C}}},
        {"F1", {KEY_F(1)}, {{0, 0x3B}}},
        {"F2", {KEY_F(2)}, {{0, 0x3C}}},
        {"F10", {KEY_F(10)}, {{0, 0x44}}},
        {"F12 stands for Ctrl+I", {KEY_F(12)}, {{9, 0x17}}},
        {"Shift+Tab", {KEY_BTAB}, {{0, 0x0F}}},
        {"cursor keys",
         {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT},
         {{0, 0x48}, {0, 0x50}, {0, 0x4B}, {0, 0x4D}}},
        {"Home End PgUp PgDn",
         {KEY_HOME, KEY_END, KEY_PPAGE, KEY_NPAGE},
         {{0, 0x47}, {0, 0x4F}, {0, 0x49}, {0, 0x51}}},
        {"Ins Del", {KEY_IC, KEY_DC}, {{0, 0x52}, {0, 0x53}}},
        {"lone Esc", bytes("\x1b"), {{27, 0x01}}},
        {"Esc then a letter", bytes("\x1bx"), {{27, 0x01}, {'x', 0x2D}}},
        {"modifyOtherKeys Ctrl+I", bytes("\x1b[27;5;105~"), {{9, 0x17}}},
        {"modifyOtherKeys Ctrl+Shift+I", bytes("\x1b[27;6;73~"), {{9, 0x17}}},
        {"modifyOtherKeys Ctrl+Tab", bytes("\x1b[27;5;9~"), {{0, 0x94}}},
        {"modifyOtherKeys Shift+Tab", bytes("\x1b[27;2;9~"), {{0, 0x0F}}},
        {"modifyOtherKeys Ctrl+Enter", bytes("\x1b[27;5;13~"), {{0x0A, 0x1C}}},
        {"CSI u Ctrl+I", bytes("\x1b[105;5u"), {{9, 0x17}}},
        {"CSI u plain Tab", bytes("\x1b[9u"), {{9, 0x0F}}},
        {"report between letters",
         bytes("a\x1b[27;5;105~b"),
         {{'a', 0x1E}, {9, 0x17}, {'b', 0x30}}},
        {"raw cursor sequence", bytes("\x1b[A\x1bOB"), {{0, 0x48}, {0, 0x50}}},
        {"raw Ctrl+Left", bytes("\x1b[1;5D"), {{0, 0x73}}},
        {"raw F3 and F12", bytes("\x1bOR\x1b[24~"), {{0, 0x3D}, {9, 0x17}}},
        {"raw Delete", bytes("\x1b[3~"), {{0, 0x53}}},
        {"unknown sequence types nothing", bytes("\x1b[200~x"), {{'x', 0x2D}}},
        {"UTF-8 the editor lacks types nothing", bytes("\xe3\x81\x82\xc3\xa9x"), {{'x', 0x2D}}},
        {"yen sign is the backslash", bytes("\xc2\xa5"), {{0x5C, 0x2B}}},
        {"overline is the tilde", bytes("\xe2\x80\xbe"), {{0x7E, 0x29}}},
        {"half-width katakana", bytes("\xef\xbd\xb1\xef\xbe\x9f"), {{0xB1, 0}, {0xDF, 0}}},
        {"broken UTF-8 drops its bytes only", bytes("\xc2z\x80y"), {{'z', 0x2C}, {'y', 0x15}}},
        {"CSI u yen sign", bytes("\x1b[165u"), {{0x5C, 0x2B}}},
        {"a key curses knows that a PC lacks", {KEY_MOUSE}, {}},
    };
    for (const TermCase& c : cases) {
        std::vector<pc::Key> keys = decode_all(c.input);
        // Fatal because the loop below indexes both lists by the same i; with unequal lengths it
        // could read past the shorter one.
        ASSERT_EQ(keys.size(), c.keys.size()) << c.name;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].character, c.keys[i].first) << c.name << " key " << i;
            EXPECT_EQ(keys[i].scan, c.keys[i].second) << c.name << " key " << i;
        }
    }
}

// 0xC2 opens a two-byte UTF-8 character. The second argument tells the decoder whether more codes
// may still come, and it alone changes the answer: wait with true, drop the byte with false.
TEST(TermKeys, AHalfCharacterWaitsForItsRest) {
    std::vector<int> half = bytes("\xc2");
    EXPECT_EQ(hosts::decode_term_key(half, true).status, hosts::DecodeStatus::need_more);
    hosts::Decoded given_up = hosts::decode_term_key(half, false);
    EXPECT_EQ(given_up.status, hosts::DecodeStatus::skipped);
    EXPECT_EQ(given_up.used, 1U);
}

TEST(TermKeys, AnUnfinishedReportWaitsForItsEnd) {
    // The first nine codes of the report \x1b[27;5;105~, cut before its last digit and the tilde.
    std::vector<int> begun = bytes("\x1b[27;5;10");
    hosts::Decoded waiting = hosts::decode_term_key(begun, true);
    EXPECT_EQ(waiting.status, hosts::DecodeStatus::need_more);
    // Waiting consumes nothing: the caller must keep all nine codes and offer them again together
    // with the new ones.
    EXPECT_EQ(waiting.used, 0U);

    // When nothing more can come, the Esc counts as typed and the rest as
    // the characters they are.
    hosts::Decoded given_up = hosts::decode_term_key(begun, false);
    EXPECT_EQ(given_up.status, hosts::DecodeStatus::key);
    // One of the nine codes is used, so the next call starts at the [ and finds ordinary
    // characters. The lone 0xC2 above differs: it is skipped and yields no key.
    EXPECT_EQ(given_up.used, 1U);
    EXPECT_EQ(given_up.key.character, 27);

    // A lone Esc has already had curses' wait: it never waits again.
    std::vector<int> esc = bytes("\x1b");
    EXPECT_EQ(hosts::decode_term_key(esc, true).status, hosts::DecodeStatus::key);
}

}  // namespace
