// Drawing runs of Shift-JIS bytes on rows with the fixture font and 8 x 8
// set, blanking rows, and the RAM-font store's glyphs.
#include "screen/row_drawing.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_fixture.h"
#include "text/geometry.h"

namespace {

using namespace tav;
using screen_test::ScreenFixture;

void draw(const std::string& bytes, std::int16_t row, std::int16_t mode = whole_row_mode) {
    draw_row_text(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                  static_cast<std::int16_t>(bytes.size()), row, mode);
}

// What stands in the half-width cells of a row from x = 8: the fixture
// character's code, or -1 for a cell that is not one.
std::vector<int> chars_on_row(std::int16_t row, int cells) {
    const test::Screen s = test::screen_from_video_memory();
    std::vector<int> r;
    for (int k = 0; k < cells; ++k)
        r.push_back(test::fixture_char_at(s, 8 + 8 * k, test::row_y(row) + 4));
    return r;
}

void fill_screen() {
    pc::video_memory.fill(0xFF);
}

using RowDrawing = ScreenFixture;

TEST_F(RowDrawing, HalfWidthCharactersLineEndAndWhatFollowsIt) {
    fill_screen();
    draw("ab\r\ncd", 0);
    EXPECT_EQ(chars_on_row(0, 3), (std::vector<int>{'a', 'b', 0x11}));
    const test::Screen s = test::screen_from_video_memory();
    EXPECT_TRUE(test::area_blank(s, 32, 4, 638, 19));  // c and d are not drawn
    EXPECT_TRUE(test::area_blank(s, 8, 4, 638, 7));    // lines 0-3 of the row blanked
    EXPECT_TRUE(s.pixel(7, 10) && s.pixel(639, 10));   // margin and last column untouched
    EXPECT_TRUE(s.pixel(8, 3) && s.pixel(8, 20));      // rows above and below untouched
}

TEST_F(RowDrawing, TabsGoToTheNextStopStrictlyRight) {
    draw("\ta\tb\t\tc", 2);
    const test::Screen s = test::screen_from_video_memory();
    const int y = test::row_y(2) + 4;
    EXPECT_EQ(test::fixture_char_at(s, 72, y), 'a');   // 8 -> 72
    EXPECT_EQ(test::fixture_char_at(s, 136, y), 'b');  // 80 -> 136
    EXPECT_EQ(test::fixture_char_at(s, 264, y), 'c');  // 144 -> 200 -> 264: on a stop, the next
    EXPECT_TRUE(test::area_blank(s, 8, test::row_y(2), 71, test::row_y(2) + 15));
    EXPECT_TRUE(test::area_blank(s, 144, test::row_y(2), 263, test::row_y(2) + 15));
}

TEST_F(RowDrawing, DoubleByteCharactersTakeSixteenPixels) {
    draw(
        "\x82\xA0"
        "a\x82\xA2",
        1);
    const test::Screen s = test::screen_from_video_memory();
    const int y = test::row_y(1);
    EXPECT_EQ(test::fixture_glyph_at(s, 8, y), 210);
    EXPECT_EQ(test::fixture_char_at(s, 24, y + 4), 'a');
    EXPECT_EQ(test::fixture_glyph_at(s, 32, y), 212);
    // The glyph's last line keeps only its corner pixels; lines 14-15 of
    // the row stay blank.
    EXPECT_TRUE(s.pixel(8, y + 13) && s.pixel(23, y + 13));
    EXPECT_TRUE(test::area_blank(s, 9, y + 13, 22, y + 13));
    EXPECT_TRUE(test::area_blank(s, 8, y + 14, 47, y + 15));
}

TEST_F(RowDrawing, GlyphBytesGoStraightIntoBothBanks) {
    draw_glyph(0x2122, 8, 4);  // glyph 1
    const test::GlyphRecord g = test::fixture_glyph(1);
    EXPECT_EQ(pc::video_memory[161], g[0]);
    EXPECT_EQ(pc::video_memory[162], g[1]);
    EXPECT_EQ(pc::video_memory[0x2000 + 161], g[2]);
    EXPECT_EQ(pc::video_memory[0x2000 + 162], g[3]);
    EXPECT_EQ(pc::video_memory[161 + 6 * 80], g[24]);
    EXPECT_EQ(pc::video_memory[0x2000 + 161 + 6 * 80 + 1], g[27]);
    // The cell is replaced, clear bits included.
    pc::video_memory.fill(0xFF);
    draw_glyph(0x2122, 8, 4);
    EXPECT_EQ(test::glyph_cell(test::screen_from_video_memory(), 8, 4), g);
}

TEST_F(RowDrawing, OddPairsAndBytes) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<int> chars;  // fixture characters in the first cells, -1 for none
    } cases[] = {
        // A lead byte at the end of a status string pairs with the zero:
        // no glyph, 16 pixels, and the walk ends.
        {"lead_at_end", std::string("a\x82"), {'a', -1, -1, -1}},
        // A lead byte before a CR takes it: the walk goes on.
        {"lead_before_cr", std::string("\x82\rb"), {-1, -1, 'b'}},
        // A zero inside the range: a blank 8-pixel cell.
        {"zero_byte", std::string("a\0b", 3), {'a', -1, 'b'}},
        {"katakana_and_lone_lf", std::string("\xB1\n\x7F"), {0xB1, '\n', 0x7F}},
    };
    for (const auto& c : cases) {
        pc::video_memory.fill(0);
        if (c.name == std::string("lead_at_end")) {
            draw_status(c.bytes.c_str());
            EXPECT_EQ(chars_on_row(status_row, 4), c.chars) << c.name;
            EXPECT_TRUE(test::area_blank(test::screen_from_video_memory(), 16, 180, 639, 195));
        } else {
            draw(c.bytes, 0);
            EXPECT_EQ(chars_on_row(0, static_cast<int>(c.chars.size())), c.chars) << c.name;
        }
    }
}

TEST_F(RowDrawing, EmptyRunsBlankTheRow) {
    fill_screen();
    draw("", 4);
    draw_row_text(reinterpret_cast<const std::uint8_t*>("xyz"), -3, 5, whole_row_mode);
    const test::Screen s = test::screen_from_video_memory();
    EXPECT_TRUE(test::area_blank(s, 8, test::row_y(4), 638, test::row_y(5) + 15));
    EXPECT_TRUE(s.pixel(8, test::row_y(6)));
}

TEST_F(RowDrawing, PartialModeRedrawsOnlyRightOfTheCursorOnItsRow) {
    cursor_line = 3;
    top_line = 1;  // the cursor's row is 2
    cursor_x = 40;
    for (std::int16_t row : std::initializer_list<std::int16_t>{2, 3}) {
        fill_screen();
        draw("abcdefg\r\n", row, partial_mode);
        const test::Screen s = test::screen_from_video_memory();
        const int y = test::row_y(row);
        if (row == 2) {
            // 8..47 neither blanked nor drawn, 48.. blanked and drawn.
            EXPECT_TRUE(s.pixel(8, y) && s.pixel(47, y + 15) && s.pixel(30, y + 7));
            EXPECT_EQ(chars_on_row(row, 8), (std::vector<int>{-1, -1, -1, -1, -1, 'f', 'g', 0x11}));
            EXPECT_TRUE(test::area_blank(s, 48, y, 638, y + 3));
            EXPECT_TRUE(test::area_blank(s, 72, y, 638, y + 15));
        } else {
            EXPECT_EQ(chars_on_row(row, 8),
                      (std::vector<int>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 0x11}));
            EXPECT_TRUE(test::area_blank(s, 72, y, 638, y + 15));
        }
    }
}

TEST_F(RowDrawing, CharactersReachingPastTheLastColumnAreLeftOut) {
    const struct {
        const char* name;
        std::size_t letters;  // x's from the left margin
        const char* after;    // what follows them
        int last_drawn_x;     // x of the last cell that must hold its character
    } cases[] = {
        // 79 letters: the last at x = 632 still ends at 639.
        {"letter_at_632", 79, "\x82\xA0y", 632},
        // A double-byte character at 624 fits; one at 640 does not.
        {"glyph_at_624", 77, "\x82\xA0\x82\xA2", 624},
        // One at 632 would reach 647: left out, not wrapped into the
        // next pixel lines' left margin.
        {"glyph_at_632", 78, "\x82\xA0", 624},
    };
    for (const auto& c : cases) {
        fill_screen();
        std::string bytes(c.letters, 'x');
        bytes += c.after;
        draw(bytes, 0);
        const test::Screen s = test::screen_from_video_memory();
        for (int y = 0; y < 200; ++y) {
            ASSERT_TRUE(s.pixel(0, y) && s.pixel(7, y)) << c.name << ' ' << y;
            if (y < 4 || y >= 20) {
                ASSERT_TRUE(s.pixel(639, y)) << c.name << ' ' << y;
            }
        }
        for (int y = 20; y < 200; ++y) ASSERT_TRUE(s.pixel(300, y)) << c.name << ' ' << y;
        const bool glyph = c.name == std::string("glyph_at_624");
        if (glyph) {
            EXPECT_EQ(test::fixture_glyph_at(s, 624, 4), 210) << c.name;
        } else {
            EXPECT_EQ(test::fixture_char_at(s, c.last_drawn_x, 8), 'x') << c.name;
            EXPECT_TRUE(test::area_blank(s, c.last_drawn_x + 8, 4, 638, 19)) << c.name;
        }
    }
}

TEST_F(RowDrawing, TextRowsPairLeadBytesAsTheLayoutDoes) {
    // The lead byte before the end marker is a half-width character: the
    // end marker's CR still ends the row with its mark.
    install_text("ab\x82\r\n");
    draw_row_text(TextBuffer + line_start[0], static_cast<std::int16_t>(line_start[1]), 0,
                  whole_row_mode);
    EXPECT_EQ(chars_on_row(0, 5), (std::vector<int>{'a', 'b', 0x82, 0x11, -1}));
    // Elsewhere in the text a lead byte before a CR pairs with it.
    pc::video_memory.fill(0);
    install_text("\x82\rb\r\n");
    draw_row_text(TextBuffer, static_cast<std::int16_t>(line_start[1]), 0, whole_row_mode);
    EXPECT_EQ(chars_on_row(0, 4), (std::vector<int>{-1, -1, 'b', 0x11}));
}

TEST_F(RowDrawing, ClearRowBlanksColumns8To638) {
    fill_screen();
    clear_row(3);
    cursor_line = 5;
    top_line = 0;
    cursor_x = 100;
    clear_row_from_cursor(5);
    const test::Screen s = test::screen_from_video_memory();
    EXPECT_TRUE(test::area_blank(s, 8, test::row_y(3), 638, test::row_y(3) + 15));
    EXPECT_TRUE(s.pixel(7, test::row_y(3)) && s.pixel(639, test::row_y(3)));
    EXPECT_TRUE(s.pixel(8, test::row_y(3) - 1) && s.pixel(8, test::row_y(3) + 16));
    EXPECT_TRUE(test::area_blank(s, 108, test::row_y(5), 638, test::row_y(5) + 15));
    EXPECT_TRUE(s.pixel(107, test::row_y(5)) && s.pixel(639, test::row_y(5)));
}

TEST_F(RowDrawing, RamFontDrawsTheMixedRowReadingOnlyBeyondTheResidentGlyphs) {
    ASSERT_TRUE(ram_font_build);
    draw_status("");  // the status row path, for a start
    font_file_reads = 0;
    draw(screen_test::mixed_row, 0);
    screen_test::expect_mixed_row_picture();
    // Glyphs 210, 524 and 3488 come from memory; 3490, 6878 and the
    // 0xF0 code are read from the file.
    EXPECT_EQ(font_file_reads, 3u);
}

TEST_F(RowDrawing, RamFontLeavesGlyphsMissingFromAShortFileBlank) {
    install_font(test::fixture_font(300));
    font_file_reads = 0;
    draw("\x82\xA0\x88\x9F", 0);  // glyph 210 is in the file, 524 is not
    const test::Screen s = test::screen_from_video_memory();
    EXPECT_EQ(test::fixture_glyph_at(s, 8, 4), 210);
    EXPECT_TRUE(test::area_blank(s, 24, 4, 39, 19));
    EXPECT_EQ(font_file_reads, 0u);
}

// The web page's font file holds its first part at the start and grows
// whole in place later: the resident glyphs then come from the file again.
TEST_F(RowDrawing, RamFontDrawsWhatTheFileHoldsOnceTheResidentGlyphsAreReadAgain) {
    ASSERT_TRUE(ram_font_build);
    install_font(test::fixture_font(300));
    test::write_file(dir.file("c/font/FONT.14"), test::fixture_font(screen_test::fixture_glyphs));
    draw("\x82\xA0\x88\x9F", 0);
    EXPECT_TRUE(test::area_blank(test::screen_from_video_memory(), 24, 4, 39, 19));
    reread_resident_glyphs();
    draw("\x82\xA0\x88\x9F", 0);
    const test::Screen s = test::screen_from_video_memory();
    EXPECT_EQ(test::fixture_glyph_at(s, 8, 4), 210);
    EXPECT_EQ(test::fixture_glyph_at(s, 24, 4), 524);
}

}  // namespace
