// Editing through the script host in direct mode: the saved bytes after
// typing, deleting and the line commands; the screen after scrolling; the
// capacity limit at exactly 16000 bytes.
#include <gtest/gtest.h>

#include <string>

#include "support/run_tav.h"

namespace {

using test::fixture_char_at;
using test::mark_at;
using test::numbered_lines;
using test::row_y;
using test::RunResult;
using test::screen_after;
using test::Workspace;

// One edit, judged by the bytes it leaves on disk. Editing::SavesTheseBytes wraps the keys between
// F10 and a confirmed save, so a case lists only what happens to the text and the cursor starts at
// its top.
struct EditCase {
    const char* name;
    std::string document;
    const char* keys;  // after F10 (direct mode), before the save
    std::string saved;
};

// A line wraps after 77 half-width characters, which the wrapped cases rely on: with 80 letters,
// Down lands at offset 77 and BS takes the letter before it, leaving 79. A case that begins with
// F10 switches back out of direct mode, since the runner has already pressed it once.
const EditCase edit_cases[] = {
    {"type_inside", "abc", "Right \"x\"", "axbc"},
    {"enter_splits", "abcdef\r\nxyz", "Right Right Right Enter", "abc\r\ndef\r\nxyz"},
    {"enter_at_end", "ab", "C-e Enter \"c\"", "ab\r\nc"},
    {"tab", "ab", "Tab", "\tab"},
    {"backspace_joins_lines", "abc\r\ndef", "Down BS", "abcdef"},
    {"backspace_at_start_does_nothing", "abc", "BS", "abc"},
    {"backspace_double_byte", "\x82\xA0\x82\xA2x", "Right Right BS", "\x82\xA0x"},
    {"backspace_wrapped_line_takes_its_last_character", std::string(80, 'a'), "Down BS",
     std::string(76, 'a') + "aaa"},
    {"space_typed_in_kana_mode_too", "ab", "F10 Space", " ab"},
    {"lead_byte_key_ignored", "ab", "E0:00 81:00", "ab"},
    {"copy_line", "ab\r\ncd", "C-c Down C-v", "ab\r\nab\r\ncd"},
    {"cut_last_line", "abc\r\ndef", "Down C-d", "abc\r\n"},
    {"cut_paste_paste", "l1\r\nl2\r\nl3", "Down C-d C-v C-v", "l1\r\nl2\r\nl2\r\nl3"},
    {"cut_empty_last_line_takes_the_one_before", "ab\r\ncd\r\n", "C-e C-d", "ab\r\n"},
    {"cut_repeated_at_the_end", "ab\r\ncd\r\n", "C-e C-d C-d", ""},
    {"cut_wrapped_piece", std::string(77, 'a') + "bc", "C-d", "bc"},
    {"paste_before_any_copy", "ab", "C-v", "ab"},
    {"paste_after_copy_of_empty_document", "", "C-c C-v \"x\"", "x"},
    {"end_then_type", "ab\r\ncd", "End \"x\"", "abx\r\ncd"},
    {"home", "ab\r\ncd", "Down End Home \"x\"", "ab\r\nxcd"},
    {"text_end_and_top", "ab\r\ncd", "C-e \"x\" C-t \"y\"", "yab\r\ncdx"},
    {"page_down_keeps_row", numbered_lines(30), "Down PgDn \"x\"",
     [] {
         std::string t = numbered_lines(30);
         return t.insert(12 * 5, "x");
     }()},
};

class Editing : public ::testing::TestWithParam<EditCase> {};

TEST_P(Editing, SavesTheseBytes) {
    const EditCase& c = GetParam();
    Workspace ws;
    // An empty document means no DOC.TXT at all, so that case also covers the save creating the
    // file.
    if (!c.document.empty()) test::write_file(ws.work + "/DOC.TXT", c.document);
    RunResult r = test::run_tav(ws.run({"DOC.TXT"}, std::string("F10 ") + c.keys + " F2 \"y\" F3"));
    // Status 0 needs the closing F3; a script that runs out of keys while the editor is still open
    // gives 2, as in MessageWaitsForAKey.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT"), c.saved);
}

// Googletest finds this by the parameter's namespace and prints the case's name in place of the
// struct's bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Editing, ::testing::ValuesIn(edit_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// The fixture character at a text cell, ignoring the cell's last pixel
// column: erasing the cursor mark clears it whatever was drawn there.
int char_at(const test::Screen& s, int x, int row) {
    // Half-width characters are drawn 4 pixel lines below the top of their row.
    test::CharCell cell = test::char_cell(s, x, row_y(row) + 4);
    // Codes are tried upwards, so of two characters that look alike without the last column the
    // lower code is returned.
    for (int c = 0; c < 256; ++c) {
        test::CharCell expected = test::fixture_char(static_cast<std::uint8_t>(c));
        bool same = true;
        for (std::size_t r = 0; r < cell.size(); ++r)
            same = same && (cell[r] & 0xFE) == (expected[r] & 0xFE);
        if (same) return c;
    }
    return -1;
}

// The digits of "Lnn" on a row.
int line_number_on_row(const test::Screen& s, int row) {
    int tens = char_at(s, 16, row);
    int ones = char_at(s, 24, row);
    // An unmatched cell gives -1 from char_at, which is below '0', so it fails here as well.
    if (char_at(s, 8, row) != 'L' || tens < '0' || ones < '0') return -1;
    return (tens - '0') * 10 + (ones - '0');
}

// Ten Downs reach row 10, the last text row; the eleventh has to scroll, which puts L01 on row 0.
TEST(EditingScreen, DownAtRowTenScrollsOneRow) {
    test::Screen s = screen_after(numbered_lines(20),
                                  "Down Down Down Down Down Down Down Down "
                                  "Down Down Down");
    for (int row = 0; row < 11; ++row) EXPECT_EQ(line_number_on_row(s, row), row + 1) << row;
    EXPECT_TRUE(mark_at(s, 7, 10));
    EXPECT_FALSE(mark_at(s, 7, 9));
}

TEST(EditingScreen, UpAtRowZeroScrollsBack) {
    test::Screen s = screen_after(numbered_lines(20), "PgDn Up");
    // PgDn shows lines 9..19 (the last page); Up from row 0 shows line 8.
    for (int row = 0; row < 11; ++row) EXPECT_EQ(line_number_on_row(s, row), row + 8) << row;
    EXPECT_TRUE(mark_at(s, 7, 0));
}

TEST(EditingScreen, MarkFollowsTypedText) {
    test::Screen s = screen_after("ab", "F10 \"xy\"");
    // The mark stands one pixel left of the character it precedes. After two 8-pixel letters that
    // is x = 23, the last column of the y's cell, which is why the letters are read with char_at.
    EXPECT_TRUE(mark_at(s, 8 + 16 - 1, 0));
    EXPECT_FALSE(mark_at(s, 7, 0)) << "the old mark is gone";
    EXPECT_EQ(char_at(s, 8, 0), 'x');
    EXPECT_EQ(char_at(s, 16, 0), 'y');
    EXPECT_EQ(char_at(s, 24, 0), 'a');
    // The text is now "xyab", four cells from x = 8, so the end-of-text character sits at 40.
    EXPECT_EQ(char_at(s, 40, 0), 0x11);
}

TEST(EditingScreen, EnterOnTheLastRowScrolls) {
    test::Screen s = screen_after(numbered_lines(11), "F10 C-e Enter");
    for (int row = 0; row < 10; ++row) EXPECT_EQ(line_number_on_row(s, row), row + 1) << row;
    EXPECT_EQ(fixture_char_at(s, 8, row_y(10) + 4), 0x11) << "the new empty last line";
    EXPECT_TRUE(mark_at(s, 7, 10));
}

TEST(EditingScreen, CutClearsTheRowBelowTheNewLastLine) {
    test::Screen s = screen_after("ab\r\ncd\r\nef", "F10 Down C-d");
    EXPECT_EQ(fixture_char_at(s, 8, row_y(1) + 4), 'e');
    // "ef" moved up from row 2 to row 1; its old picture must not stay behind.
    EXPECT_TRUE(test::area_blank(s, 8, row_y(2), 638, row_y(2) + 15));
}

TEST(Capacity, HalfWidthFitsOneByteShortDoubleByteDoesNot) {
    struct Case {
        const char* name;
        std::size_t size;
        const char* keys;
        std::size_t saved_size;
    };
    // The limit is 16000 bytes, and an insertion that would pass it is refused whole: a kana at
    // 15999 would make 16001, so nothing is added. The "z" after a refusal is the key its message
    // waits for.
    const Case cases[] = {
        {"half_width_fits", 15999, "F10 \"x\"", 16000},
        {"second_refused", 15999, "F10 \"xy\" \"z\"", 16000},
        {"double_byte_refused", 15999, "\"a\" Enter \"z\"", 15999},
        {"double_byte_fits_two_short", 15998, "\"a\" Enter", 16000},
        {"paste_refused", 16000, "F10 C-c C-v \"z\"", 16000},
    };
    for (const Case& c : cases) {
        Workspace ws;
        test::write_file(ws.work + "/DOC.TXT", std::string(c.size, 'q'));
        RunResult r =
            test::run_tav(ws.run({"DOC.TXT"}, std::string(c.keys) + " F2 \"y\" F3 \"n\""));
        EXPECT_EQ(r.status, 0) << c.name << r.err;
        EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT").size(), c.saved_size) << c.name;
    }
}

TEST(Capacity, MessageWaitsForAKey) {
    Workspace ws;
    test::write_file(ws.work + "/DOC.TXT", std::string(16000, 'q'));
    RunResult r = test::run_tav(ws.run({"DOC.TXT"}, "F10 \"x\""));
    ASSERT_EQ(r.status, 2);
    test::Screen s = test::read_screen(ws.screen_file());
    // Row 11 is the status row, just below text rows 0 to 10.
    EXPECT_EQ(test::fixture_glyph_at(s, 8, row_y(11)), 89) << "★";
    // The first run saved nothing, so this one starts from the same full document; its extra key
    // dismisses the message. It writes the same screen file, so the first screen has to be read
    // before it.
    RunResult after = test::run_tav(ws.run({"DOC.TXT"}, "F10 \"x\" \"y\""));
    ASSERT_EQ(after.status, 2);
    test::Screen cleared = test::read_screen(ws.screen_file());
    EXPECT_TRUE(test::area_blank(cleared, 8, row_y(11), 638, row_y(11) + 15));
}

}  // namespace
