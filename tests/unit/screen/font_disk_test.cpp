// The disk-font store: the same pictures as the RAM-font build, each glyph
// read from the file with one seek and one 28-byte read when it is drawn.
#include <gtest/gtest.h>

#include <string>

#include "screen/row_drawing.h"
#include "support/screen_fixture.h"

namespace {

using namespace tav;
using FontDisk = screen_test::ScreenFixture;

void draw(const std::string& bytes, std::int16_t row) {
    draw_row_text(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                  static_cast<std::int16_t>(bytes.size()), row, whole_row_mode);
}

TEST_F(FontDisk, KeepsNoGlyphsInMemory) {
    ASSERT_FALSE(ram_font_build);
    EXPECT_EQ(resident_glyphs, pc::no_far_block);
    EXPECT_NE(font_file, nullptr);
}

TEST_F(FontDisk, DrawsTheMixedRowAsTheRamBuildDoes) {
    font_file_reads = 0;
    draw(screen_test::mixed_row, 0);
    screen_test::expect_mixed_row_picture();
    // Six double-byte characters, six reads; the two beyond the file read
    // short, and the stand-in is read for each.
    EXPECT_EQ(font_file_reads, 8u);
}

TEST_F(FontDisk, ReadsEveryGlyphOnEveryRedraw) {
    font_file_reads = 0;
    const std::string kana = "\x82\xA0\x82\xA2\x82\xA4";
    draw(kana, 3);
    draw(kana, 3);
    draw("abc\t\r\n", 4);  // half-width bytes read nothing
    EXPECT_EQ(font_file_reads, 6u);
    const test::Screen s = test::screen_from_video_memory();
    EXPECT_EQ(test::fixture_glyph_at(s, 8, test::row_y(3)), 210);
    EXPECT_EQ(test::fixture_glyph_at(s, 24, test::row_y(3)), 212);
    EXPECT_EQ(test::fixture_glyph_at(s, 40, test::row_y(3)), 214);
}

TEST_F(FontDisk, CodesWithoutAGlyphReadNothing) {
    font_file_reads = 0;
    draw("\x81\x7F\x82\x3F\x81", 0);  // 0x7F and 0x3F trail bytes, a pair with what follows
    draw_status("\x82");
    EXPECT_EQ(font_file_reads, 1u);  // only 0x817F, which is the code of 0x8180
    const test::Screen s = test::screen_from_video_memory();
    EXPECT_EQ(test::fixture_glyph_at(s, 8, 4), glyph_index(0x2160));
}

TEST_F(FontDisk, AShortFileLeavesTheCellsBeyondItBlank) {
    install_font(test::fixture_font(300));
    pc::video_memory.fill(0xFF);
    draw("\x82\xA0\x88\x9F", 0);
    const test::Screen s = test::screen_from_video_memory();
    EXPECT_EQ(test::fixture_glyph_at(s, 8, 4), 210);
    EXPECT_TRUE(test::area_blank(s, 24, 4, 39, 19));
}

}  // namespace
