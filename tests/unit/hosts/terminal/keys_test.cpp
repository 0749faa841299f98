// The terminal's key map: what terminals send (bytes, curses key codes,
// xterm's modified-key reports) as the BIOS pairs the editor's command
// table and typing expect.
#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "hosts/terminal/term_keys.h"
#include "support/encoding.h"

namespace {

// Each byte passes through unsigned char before it widens to int, so 0xC2 becomes 194 and not a
// negative number. Bytes and curses key codes can then share one vector, as the codes of a
// terminal's input do.
std::vector<int> bytes(const std::string& s) {
    std::vector<int> codes;
    for (unsigned char c : test::bytes_of(s)) codes.push_back(c);
    return codes;
}

// Decodes all of `codes` as if nothing more could come.
std::vector<pc::Key> decode_all(const std::vector<int>& codes) {
    // Walks the input the way a reader of the terminal would: decode at the front, step over the
    // codes used, repeat until none are left. For "\x1bx" the first round uses one code and gives
    // Esc, the second gives the letter.
    std::vector<pc::Key> keys;
    std::size_t start = 0;
    while (start < codes.size()) {
        std::span<const int> rest(codes.data() + start, codes.size() - start);
        // The false says that no more codes will come, so a sequence cut short has to be settled
        // now. That is why need_more counts as a failure on the next line.
        hosts::Decoded d = hosts::decode_term_key(rest, false);
        EXPECT_NE(d.status, hosts::DecodeStatus::need_more);
        EXPECT_GT(d.used, 0U);
        // EXPECT_GT only records the failure and goes on, so without this break a result that uses
        // no codes would loop forever on the same start.
        if (d.used == 0) break;
        // Input that types nothing still moves start forward but adds no key, so the list holds
        // only what the editor would receive.
        if (d.status == hosts::DecodeStatus::key) keys.push_back(d.key);
        start += d.used;
    }
    return keys;
}

// One row of the table: the codes as they arrive and the keys they must give, in order. The two
// lengths are independent: the eleven codes of "\x1b[27;5;105~" give one pair, and an empty keys
// list means that the input types nothing.
struct TermCase {
    const char* name;
    std::vector<int> input;
    std::vector<std::pair<int, int>> keys;  // (character, scan)
};

TEST(TermKeys, GiveTheBiosPairsOfTheKeysTheTerminalReports) {
    // In the modified-key reports the modifier number is one plus a bit mask, with Shift as 1 and
    // Ctrl as 4: 2 is Shift, 5 is Ctrl, 6 is Ctrl+Shift. A letter with Ctrl gives its control
    // character, so 105 ('i') with 5 becomes 105 & 0x1F = 9, told apart from Tab by the scan code
    // 0x17 in place of 0x0F.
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
        {"Ctrl+Y", bytes("\x19"), {{0x19, 0x15}}},
        {"Ctrl+F", bytes("\x06"), {{0x06, 0x21}}},
        {"CSI u Ctrl+Z and Ctrl+Shift+Z",
         bytes("\x1b[122;5u\x1b[122;6u"),
         {{0x1A, 0x2C}, {0x1A, 0x2C}}},
        {"modifyOtherKeys Ctrl+Y", bytes("\x1b[27;5;121~"), {{0x19, 0x15}}},
        {"F1", {KEY_F(1)}, {{0, 0x3B}}},
        {"F2", {KEY_F(2)}, {{0, 0x3C}}},
        {"F5", {KEY_F(5)}, {{0, 0x3F}}},
        {"raw F5", bytes("\x1b[15~"), {{0, 0x3F}}},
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
        {"raw Shift+Delete and Ctrl+Delete", bytes("\x1b[3;2~\x1b[3;5~"), {{0, 0x53}, {0, 0x93}}},
        {"Shift+Delete as curses names it", {KEY_SDC}, {{0, 0x53}}},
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
        // A fatal check, because the loop below indexes c.keys by the size of keys. A wrong count
        // ends the whole test here, and the later rows are not tried.
        ASSERT_EQ(keys.size(), c.keys.size()) << c.name;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].character, c.keys[i].first) << c.name << " key " << i;
            EXPECT_EQ(keys[i].scan, c.keys[i].second) << c.name << " key " << i;
        }
    }
}

TEST(TermKeys, AHalfCharacterWaitsForItsRest) {
    // 0xC2 opens a two-byte UTF-8 character, so alone it is neither a key nor an error while more
    // codes may follow.
    std::vector<int> half = bytes("\xc2");
    EXPECT_EQ(hosts::decode_term_key(half, true).status, hosts::DecodeStatus::need_more);
    hosts::Decoded given_up = hosts::decode_term_key(half, false);
    EXPECT_EQ(given_up.status, hosts::DecodeStatus::skipped);
    // The lone byte is used up although it gives no key, so a caller that steps by used gets past
    // it.
    EXPECT_EQ(given_up.used, 1U);
}

TEST(TermKeys, AnUnfinishedReportWaitsForItsEnd) {
    std::vector<int> begun = bytes("\x1b[27;5;10");
    hosts::Decoded waiting = hosts::decode_term_key(begun, true);
    EXPECT_EQ(waiting.status, hosts::DecodeStatus::need_more);
    // Nothing is used while waiting, so the caller keeps all the codes and decodes again from the
    // same Esc once more have come.
    EXPECT_EQ(waiting.used, 0U);

    // When nothing more can come, the Esc counts as typed and the rest as
    // the characters they are.
    hosts::Decoded given_up = hosts::decode_term_key(begun, false);
    EXPECT_EQ(given_up.status, hosts::DecodeStatus::key);
    // Only the Esc is taken. The eight codes after it stay for the next calls.
    EXPECT_EQ(given_up.used, 1U);
    EXPECT_EQ(given_up.key.character, 27);

    // A lone Esc has already had curses' wait: it never waits again.
    std::vector<int> esc = bytes("\x1b");
    EXPECT_EQ(hosts::decode_term_key(esc, true).status, hosts::DecodeStatus::key);
}

}  // namespace
