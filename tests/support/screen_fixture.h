// The screen tests' common ground: the fixture font on drive C:, the
// fixture 8 x 8 set, a cleared screen, and a document installed in
// TextBuffer. Shared by the RAM-font and the disk-font tests, so that both
// builds are held to the same pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "control/startup.h"
#include "platform/charset.h"
#include "platform/graphics.h"
#include "platform/video_memory.h"
#include "screen/cursor_mark.h"
#include "screen/font_store.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "text/text_buffer.h"

namespace screen_test {

constexpr int fixture_glyphs = 3600;  // resident glyphs and the first second-level kanji

class ScreenFixture : public ::testing::Test {
  protected:
    test::TempDir dir;

    void SetUp() override {
        std::filesystem::create_directories(dir.file("c/font"));
        test::write_file(dir.file("charset.bin"), test::fixture_charset());
        setenv("TAV_CHARSET", dir.file("charset.bin").c_str(), 1);
        setenv("TAV_DRIVE_C", dir.file("c").c_str(), 1);
        pc::reset_charset();
        pc::reset_graphics_state();
        pc::video_memory.fill(0);
        tav::reset_cursor_mark();
        install_font(test::fixture_font(fixture_glyphs));
        tav::allocate_text_buffer();
        tav::reset_text_state();
    }

    void TearDown() override {
        tav::reset_font_store();
        unsetenv("TAV_CHARSET");
        unsetenv("TAV_DRIVE_C");
        pc::reset_charset();
    }

    void install_font(const std::string& bytes) {
        tav::reset_font_store();
        test::write_file(dir.file("c/font/FONT.14"), bytes);
        std::strcpy(tav::font_path.data(), "c:\\font\\font.14");
        tav::load_font();
    }

    // The whole buffer, ending with the end marker CR LF, installed as
    // loading installs a file's bytes.
    static void install_text(const std::string& bytes) {
        tav::install_document(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                              static_cast<std::uint16_t>(bytes.size() - 2), false);
    }
};

// A row of every kind of double-byte character: a kana (glyph 210), a
// first-level kanji (0x3021, glyph 524), the last resident glyph (0x4F53),
// a second-level kanji inside the fixture font (0x5022, glyph 3490), one
// beyond its end (0x7426), and a code from lead byte 0xF0.
inline const std::string mixed_row =
    "\x82\xA0"
    "a"
    "\x88\x9F\x98\x72\x98\xA0\xEA\xA4\xF0\x40"
    "b\r\n";

// The glyph or character each cell of mixed_row shows when drawn on row 0
// from x = 8: -1 is a blank cell.
inline void expect_mixed_row_picture() {
    const test::Screen s = test::screen_from_video_memory();
    const int y = test::row_y(0);
    EXPECT_EQ(test::fixture_glyph_at(s, 8, y), 210);
    EXPECT_EQ(test::fixture_char_at(s, 24, y + 4), 'a');
    EXPECT_EQ(test::fixture_glyph_at(s, 32, y), 524);
    EXPECT_EQ(test::fixture_glyph_at(s, 48, y), 3488);
    EXPECT_EQ(test::fixture_glyph_at(s, 64, y), 3490);
    // Beyond the font, and 0xF040: the stand-in 〓.
    EXPECT_EQ(test::fixture_glyph_at(s, 80, y), 107);
    EXPECT_EQ(test::fixture_glyph_at(s, 96, y), 107);
    EXPECT_EQ(test::fixture_char_at(s, 112, y + 4), 'b');
    EXPECT_EQ(test::fixture_char_at(s, 120, y + 4), 0x11);
    EXPECT_TRUE(test::area_blank(s, 128, y, 639, y + 15));
}

}  // namespace screen_test
