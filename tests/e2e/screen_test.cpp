// What the screen shows, through the script host's screen file. The
// fixture font's glyphs and the fixture 8 x 8 set name themselves, so each
// cell can be checked for the glyph or character that stands in it.
#include <gtest/gtest.h>

#include <string>

#include "support/run_tav.h"

namespace {

using test::fixture_char_at;
using test::fixture_glyph_at;
using test::row_y;
using test::RunResult;
using test::Screen;
using test::Workspace;

// Runs the editor on a small document, lets the key script run out, and compares the screen file
// left behind with the expected glyphs, characters and blank areas. Most tests get their picture
// from screen_after and read it through helpers that take a pixel x and a text row. Text columns
// start at x 8 and are 8 pixels wide, a full-width glyph takes two, and rows are 16 high. Rows 0
// to 10 hold text and row 11 is the status row.
constexpr int status = 11;
// Character code of the mark drawn both at a line end and at the end of the document.
constexpr int eol_mark = 0x11;

// Glyph numbers of the fixture font for the characters used below.
constexpr int glyph_open_bracket = 57;    // 【 0x215A
constexpr int glyph_close_bracket = 58;   // 】 0x215B
constexpr int glyph_hiragana_a = 210;     // あ 0x2422
constexpr int glyph_hiragana_wo = 290;    // を 0x2472
constexpr int glyph_katakana_te = 329;    // テ 0x2546
constexpr int glyph_first_kanji = 524;    // 亜 0x3021
// Codes without a character get no glyph number. From 0x3021 to 0x5021 lie 32 rows of 94, or 3008
// codes, but the last 43 of row 0x4F are unassigned: 524 + 3008 - 43 = 3489.
constexpr int glyph_second_kanji = 3489;  // 弌 0x5021
constexpr int glyph_full_t = 176;         // Ｔ 0x2354

// The 8 x 8 characters stand in the middle of the 16-pixel row, hence the 4 added here and not for
// full-width glyphs.
int char_at(const Screen& s, int x, int row) {
    return fixture_char_at(s, x, row_y(row) + 4);
}
int glyph_at(const Screen& s, int x, int row) {
    return fixture_glyph_at(s, x, row_y(row));
}
// Starts at x 8, so the cursor mark at x 7 does not count.
bool row_blank(const Screen& s, int row) {
    return test::area_blank(s, 8, row_y(row), 638, row_y(row) + 15);
}

// The keys must not quit the editor, since status 2 is what a script that has run out gives. The
// check is an EXPECT because GoogleTest's ASSERT macros need a function returning void. The
// picture is read before the workspace goes out of scope.
Screen screen_after(const std::string& binary, const std::string& document,
                    const std::string& keys) {
    Workspace ws;
    test::write_file(ws.work + "/DOC.TXT", document);
    test::Run run = ws.run({"DOC.TXT"}, keys);
    run.binary = binary;
    RunResult r = test::run_tav(run);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    return test::read_screen(ws.screen_file());
}

const std::string mixed_document =
    "a\x82\xA0\tb\r\n"   // a あ TAB b
    "\x88\x9F\x98\x9F";  // 亜 弌, last line

TEST(Screen, LoadedDocumentGlyphByGlyph) {
    Screen s = screen_after(TAV_BIN, mixed_document, "");
    EXPECT_EQ(char_at(s, 8, 0), 'a');
    EXPECT_EQ(glyph_at(s, 16, 0), glyph_hiragana_a);
    // a fills column 0 and あ columns 1 and 2, so the TAB starts in column 3 at x 32 and runs to
    // the stop at column 8, x 72.
    EXPECT_TRUE(test::area_blank(s, 32, row_y(0) + 4, 71, row_y(0) + 11))
        << "the TAB's gap is blank";
    EXPECT_EQ(char_at(s, 72, 0), 'b');
    EXPECT_EQ(char_at(s, 80, 0), eol_mark);
    EXPECT_EQ(glyph_at(s, 8, 1), glyph_first_kanji);
    EXPECT_EQ(glyph_at(s, 24, 1), glyph_second_kanji);
    EXPECT_EQ(char_at(s, 40, 1), eol_mark) << "the end marker shows as a line end";
    for (int row = 2; row < 11; ++row) EXPECT_TRUE(row_blank(s, row)) << row;
}

TEST(Screen, AnnouncementOnTheStatusRow) {
    Screen s = screen_after(TAV_BIN, mixed_document, "");
    EXPECT_EQ(glyph_at(s, 8, status), glyph_open_bracket);
    const std::string name = "DOC.TXT";
    // Seven letters of 8 pixels from x 24 end at x 80, where the closing bracket is expected. A
    // document name of another length would move the positions checked below.
    for (std::size_t i = 0; i < name.size(); ++i)
        EXPECT_EQ(char_at(s, 24 + 8 * static_cast<int>(i), status), name[i]);
    EXPECT_EQ(glyph_at(s, 80, status), glyph_close_bracket);
    EXPECT_EQ(glyph_at(s, 96, status), glyph_hiragana_wo);
}

// Runs the editor directly, because screen_after would create its document first. NEW.TXT is as
// long as DOC.TXT, so the brackets stand at the same places.
TEST(Screen, NewDocumentShowsOnlyTheEndMarkerAndItsAnnouncement) {
    Workspace ws;
    RunResult r = test::run_tav(ws.run({"NEW.TXT"}, ""));
    ASSERT_EQ(r.status, 2);
    Screen s = test::read_screen(ws.screen_file());
    EXPECT_EQ(char_at(s, 8, 0), eol_mark);
    EXPECT_EQ(glyph_at(s, 8, status), glyph_open_bracket);
    EXPECT_EQ(glyph_at(s, 80, status), glyph_close_bracket);
    EXPECT_EQ(glyph_at(s, 96, status), 1956) << "新 0x3F37";
}

// Compares the whole bitmap, so a difference outside the cells checked elsewhere also fails.
TEST(Screen, BothBuildsDrawTheSamePicture) {
    Screen ram = screen_after(TAV_BIN, mixed_document, "");
    Screen disk = screen_after(TAV_DISK_BIN, mixed_document, "");
    EXPECT_EQ(ram.bits, disk.bits);
}

// A row holds 77 columns: the last a of row 0 is in column 76 at x 616, and the blank area starts
// at x 624. The other 3 of the 80 go to row 1, with the end marker after them in column 3.
TEST(Screen, WrappedLineHasNoEndMark) {
    Screen s = screen_after(TAV_BIN, std::string(80, 'a'), "");
    EXPECT_EQ(char_at(s, 8 + 76 * 8, 0), 'a');
    EXPECT_TRUE(test::area_blank(s, 624, row_y(0), 638, row_y(0) + 15));
    EXPECT_EQ(char_at(s, 8 + 2 * 8, 1), 'a');
    EXPECT_EQ(char_at(s, 8 + 3 * 8, 1), eol_mark);
}

TEST(Screen, CursorMarkStandsLeftOfTheFirstCharacter) {
    Screen s = screen_after(TAV_BIN, "ab", "");
    for (int y = row_y(0); y < row_y(0) + 16; ++y) EXPECT_TRUE(s.pixel(7, y)) << y;
    EXPECT_FALSE(s.pixel(7, row_y(1)));
}

TEST(Screen, PromptsAndLabels) {
    Screen prompt = screen_after(TAV_BIN, "ab", "F2");
    EXPECT_EQ(glyph_at(prompt, 8, status), glyph_katakana_te);
    Screen answered = screen_after(TAV_BIN, "ab", "F2 Esc");
    EXPECT_TRUE(row_blank(answered, status));
    Screen ignored = screen_after(TAV_BIN, "ab", "F2 Up \"q\"");
    EXPECT_EQ(glyph_at(ignored, 8, status), glyph_katakana_te) << "the prompt waits on";
    Screen direct = screen_after(TAV_BIN, "ab", "F10");
    EXPECT_EQ(glyph_at(direct, 8, status), glyph_open_bracket);
    // Kanji rows from 0x30 up to 0x4E are full, so the number can be computed: 0x443E gives 524 +
    // 94 * 20 + 29 = 2433.
    EXPECT_EQ(glyph_at(direct, 24, status), 524 + 94 * (0x44 - 0x30) + (0x3E - 0x21)) << "直";
    EXPECT_EQ(glyph_at(direct, 56, status), glyph_close_bracket);
    Screen kana = screen_after(TAV_BIN, "ab", "F10 F10");
    EXPECT_EQ(glyph_at(kana, 24, status), 219) << "か 0x242B";
    Screen off = screen_after(TAV_BIN, "ab", "F4");
    // The opening bracket and four full-width glyphs come first, so OFF starts at x 88. With ON,
    // the bracket closes at x 104, where OFF has its last F.
    EXPECT_EQ(char_at(off, 8 + 16 * 5, status), 'O');
    EXPECT_EQ(char_at(off, 8 + 16 * 5 + 8, status), 'F');
    EXPECT_EQ(char_at(off, 8 + 16 * 5 + 16, status), 'F');
    Screen on = screen_after(TAV_BIN, "ab", "F4 F4");
    EXPECT_EQ(char_at(on, 8 + 16 * 5 + 8, status), 'N');
    EXPECT_EQ(glyph_at(on, 8 + 16 * 5 + 16, status), glyph_close_bracket);
}

TEST(Screen, TextSizeMessage) {
    struct Case {
        std::size_t bytes;
        const char* numbers;  // what stands after "【テキストサイズ "
    };
    // The sizes lie near rounding edges: 158 of 16000 is 0.9875 percent and 15998 is 99.9875, yet
    // they show as 1% and 100%, so cutting off the fraction would fail here.
    const Case cases[] = {
        {0, "= 0 : 0%"},           {158, "= 158 : 1%"},       {15838, "= 15838 : 99%"},
        {15998, "= 15998 : 100%"}, {16000, "= 16000 : 100%"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        std::string keys = "C-i";
        std::vector<std::string> args = {"DOC.TXT"};
        // For size 0 no file is written, so the editor starts on a new document.
        if (c.bytes > 0) test::write_file(ws.work + "/DOC.TXT", std::string(c.bytes, 'x'));
        RunResult r = test::run_tav(ws.run(args, keys));
        ASSERT_EQ(r.status, 2);
        Screen s = test::read_screen(ws.screen_file());
        int x = 8 + 16 * 8 + 8;  // after 【テキストサイズ and the space
        std::string shown(c.numbers);
        for (char ch : shown) {
            EXPECT_EQ(char_at(s, x, status), ch) << c.bytes << " at x " << x;
            x += 8;
        }
        // The bracket must follow the percent sign at once, which rules out padding or further
        // digits.
        EXPECT_EQ(glyph_at(s, x, status), glyph_close_bracket) << c.bytes;
    }
}

// Tab and Ctrl-I share one ASCII code, but the editor has to tell them apart: the first inserts a
// TAB, the second shows the text size and leaves the text alone.
TEST(Screen, TabIsTypedAndCtrlIIsNot) {
    Screen tab = screen_after(TAV_BIN, "ab", "Tab");
    EXPECT_EQ(char_at(tab, 72, 0), 'a') << "the TAB pushed the text to the first stop";
    Screen size = screen_after(TAV_BIN, "ab", "C-i");
    EXPECT_EQ(char_at(size, 8, 0), 'a');
}

TEST(Screen, HelpScreenAndBack) {
    Screen help = screen_after(TAV_BIN, "ab", "F1");
    for (int i = 0; i < 21; ++i) EXPECT_EQ(char_at(help, 8 + 8 * i, 1), '=');
    EXPECT_EQ(glyph_at(help, 8 + 22 * 8, 1), glyph_full_t);
    EXPECT_TRUE(row_blank(help, 0));
    EXPECT_TRUE(row_blank(help, 2));
    EXPECT_EQ(char_at(help, 8 + 33 * 8, status), 'V');
    EXPECT_EQ(char_at(help, 8 + 43 * 8, status), 'R') << "the RAM-font build's version line";

    // The disk build's version line is laid out differently, with V in column 35 instead of 33,
    // and a space where the other build has its R.
    Screen disk_help = screen_after(TAV_DISK_BIN, "ab", "F1");
    EXPECT_EQ(char_at(disk_help, 8 + 35 * 8, status), 'V');
    EXPECT_EQ(char_at(disk_help, 8 + 43 * 8, status), ' ');
    EXPECT_EQ(char_at(disk_help, 8 + 44 * 8, status), '=');

    // The key that closes the help is not typed: a stays in column 0 and the end marker in column
    // 2, right after ab.
    Screen back = screen_after(TAV_BIN, "ab", "F1 \"x\"");
    EXPECT_EQ(char_at(back, 8, 0), 'a');
    EXPECT_EQ(char_at(back, 24, 0), eol_mark);
    EXPECT_TRUE(row_blank(back, 1));
    EXPECT_TRUE(row_blank(back, status));
}

}  // namespace
