// Reading the screen back into characters: rows drawn by the system's own
// row drawing with the fixture font and 8 x 8 set, the cursor mark over
// the last pixel column of a character, and cells that match nothing.
#include "hosts/shared/screen_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "control/startup.h"
#include "platform/charset.h"
#include "platform/graphics.h"
#include "platform/video_memory.h"
#include "screen/cursor_mark.h"
#include "screen/font_store.h"
#include "screen/glyph_ranges.h"
#include "screen/row_drawing.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "text/geometry.h"

namespace {

using hosts::CellKind;
using hosts::ScreenCell;

constexpr int font_glyphs = 6879;  // through 0x7426, the last second-level kanji

class ScreenReader : public ::testing::Test {
  protected:
    test::TempDir dir;

    void SetUp() override {
        std::filesystem::create_directories(dir.file("c/font"));
        std::string font = test::fixture_font(font_glyphs);
        test::write_file(dir.file("c/font/FONT.14"), font);
        test::write_file(dir.file("charset.bin"), test::fixture_charset());
        setenv("TAV_CHARSET", dir.file("charset.bin").c_str(), 1);
        setenv("TAV_DRIVE_C", dir.file("c").c_str(), 1);
        pc::reset_charset();
        pc::reset_graphics_state();
        pc::set_video_mode(pc::graphics_mode);
        pc::video_memory.fill(0);
        tav::reset_font_store();
        std::strcpy(tav::font_path.data(), "c:\\font\\font.14");
        tav::load_font();
        hosts::set_reader_font(
            std::span(reinterpret_cast<const std::uint8_t*>(font.data()), font.size()));
        hosts::set_reader_charset(pc::active_charset());
    }

    void TearDown() override {
        tav::reset_font_store();
        unsetenv("TAV_CHARSET");
        unsetenv("TAV_DRIVE_C");
        pc::reset_charset();
    }

    static void draw(int row, const std::string& sjis) {
        tav::draw_row_text(reinterpret_cast<const std::uint8_t*>(sjis.data()),
                           static_cast<std::int16_t>(sjis.size()), static_cast<std::int16_t>(row),
                           tav::whole_row_mode);
    }

    // The cursor mark as the system draws it for the cursor at `cursor_x`.
    static void draw_mark(int row, int cursor_x) {
        tav::draw_mark_line(static_cast<std::int16_t>(tav::left_x + cursor_x - 1),
                            static_cast<std::int16_t>(tav::top_y + 16 * row), 1);
    }

    static hosts::ScreenRow read(int row) {
        hosts::ScreenRow cells{};
        hosts::read_screen_row(pc::video_memory, row, hosts::find_cursor_mark(pc::video_memory),
                               cells);
        return cells;
    }
};

constexpr ScreenCell blank{CellKind::blank, 0};
constexpr ScreenCell right{CellKind::full_right, 0};
constexpr ScreenCell half(std::uint16_t c) {
    return {CellKind::half, c};
}
constexpr ScreenCell full(std::uint16_t jis) {
    return {CellKind::full, jis};
}

// "a", あ, "B", 亜 (first-level kanji), ･ (half-width katakana), TAB, "~", CR LF.
const std::string mixed_line =
    "a\x82\xa0"
    "B\x88\x9f\xb1\t~\r\n";

void expect_mixed_line(const hosts::ScreenRow& cells, const char* what) {
    const std::vector<ScreenCell> expected = {
        blank, half('a'),  full(0x2422), right,     half('B'),  full(0x3021),
        right, half(0xB1), blank,        half('~'), half(0x11),
    };
    // The TAB at x = 64 goes to the stop at x = 72: cell 8 stays blank.
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(cells[k], expected[k]) << what << ": cell " << k;
    }
    for (std::size_t k = expected.size(); k < cells.size(); ++k) {
        EXPECT_EQ(cells[k], blank) << what << ": cell " << k;
    }
}

TEST_F(ScreenReader, ReadsHalfAndFullWidthCharactersWhereTheRowDrawsThem) {
    draw(0, mixed_line);
    draw(10, mixed_line);
    draw(11, mixed_line);  // the status row
    expect_mixed_line(read(0), "row 0");
    expect_mixed_line(read(10), "row 10");
    expect_mixed_line(read(11), "status row");
    EXPECT_FALSE(hosts::find_cursor_mark(pc::video_memory).shown);
    for (int row = 1; row < 10; ++row) {
        for (const ScreenCell& c : read(row)) EXPECT_EQ(c, blank) << "row " << row;
    }
}

// The font file read from its start, with the editor's resident glyphs
// (the file's first records) used where they are when they are the file's;
// records held that differ from the file's are not used.
TEST_F(ScreenReader, ReadsTheFontFileAndUsesTheRecordsHeldOnlyWhereTheyAreTheFilesOwn) {
    ASSERT_NE(tav::resident_glyphs, pc::no_far_block);
    const std::size_t held_size = tav::resident_glyph_count * tav::glyph_size;
    const std::uint8_t* resident = pc::far_bytes(tav::resident_glyphs);
    std::vector<std::uint8_t> other(resident, resident + held_size);
    other[210 * tav::glyph_size + 3] ^= 0x10;  // あ, one pixel changed
    struct Case {
        const char* held_what;
        std::span<const std::uint8_t> held;
    };
    const Case cases[] = {
        {"nothing held", {}},
        {"the resident glyphs", {resident, held_size}},
        {"records unlike the file's", other},
    };
    // The last resident glyph and the first after them, then the mixed line.
    draw(0, "\x98\x72\x98\x9f");
    draw(1, mixed_line);
    for (const Case& c : cases) {
        std::FILE* file = std::fopen(dir.file("c/font/FONT.14").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(hosts::load_reader_font(file, c.held)) << c.held_what;
        EXPECT_EQ(hosts::reader_glyph_count(), font_glyphs) << c.held_what;
        // The records after the held ones are read from the file where
        // they are compared, wherever others left the stream, and leave it
        // there.
        ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
        const long end = std::ftell(file);
        hosts::ScreenRow cells = read(0);
        EXPECT_EQ(std::ftell(file), end) << c.held_what;
        const std::vector<ScreenCell> expected = {blank, full(0x4F53), right, full(0x5021), right};
        for (std::size_t k = 0; k < cells.size(); ++k)
            EXPECT_EQ(cells[k], k < expected.size() ? expected[k] : blank)
                << c.held_what << ": cell " << k;
        expect_mixed_line(read(1), c.held_what);
        std::fclose(file);
    }
}

TEST_F(ScreenReader, FindsTheCursorMarkAndReadsTheCellItCovers) {
    struct Case {
        const char* name;
        int cursor_x;   // pixels from the text's left edge
        int mark_cell;  // the cell the cursor stands on
    };
    // The mark covers the last pixel column of the character before the
    // cursor: a full-width glyph's right half, a half-width character, the
    // left margin, the gap of a TAB.
    const Case cases[] = {
        {"at column 0, in the margin", 0, 1},
        {"after a", 8, 2},
        {"after あ", 24, 4},
        {"after 亜", 48, 7},
        {"after the katakana", 56, 8},
        {"in the tab gap", 64, 9},
        {"on the end-of-line mark", 80, 11},
    };
    for (const Case& c : cases) {
        pc::video_memory.fill(0);
        draw(3, mixed_line);
        draw_mark(3, c.cursor_x);
        hosts::CursorMark mark = hosts::find_cursor_mark(pc::video_memory);
        ASSERT_TRUE(mark.shown) << c.name;
        EXPECT_EQ(mark.row, 3) << c.name;
        EXPECT_EQ(mark.x, 7 + c.cursor_x) << c.name;
        EXPECT_EQ(mark.cell(), c.mark_cell) << c.name;
        expect_mixed_line(read(3), c.name);
    }
}

TEST_F(ScreenReader, TheMarkOnAGlyphWithItsLastColumnSetStillMatches) {
    // 罫線 pieces and the like fill their last column; the mark hides it.
    // Every fixture glyph has the corner pixel of line 13 set, and line 1
    // all set: the mark also hides a pixel of the left half's last column.
    const struct {
        const char* name;
        int cursor_x;
        int mark_cell;
    } cases[] = {
        {"over the last column of 亜", 16, 3},
        {"over the last column of 亜's left half", 8, 2},
    };
    for (const auto& c : cases) {
        pc::video_memory.fill(0);
        draw(5, "\x88\x9f\x88\xa0");  // 亜 唖
        draw_mark(5, c.cursor_x);
        hosts::ScreenRow cells = read(5);
        EXPECT_EQ(cells[1], full(0x3021)) << c.name;
        EXPECT_EQ(cells[2], right) << c.name;
        EXPECT_EQ(cells[3], full(0x3022)) << c.name;
        EXPECT_EQ(hosts::find_cursor_mark(pc::video_memory).cell(), c.mark_cell) << c.name;
    }
}

// Glyphs alike but for column 15 or column 7, the two a mark can hide: a
// glyph drawn whole is read as itself even where a lower one matches it
// without those columns, and only the mark's hiding a column that tells
// them apart makes it the lower one.
TEST_F(ScreenReader, LookAlikeGlyphsAreToldApartWhereTheMarkDoesNotHideTheDifference) {
    std::string font = test::fixture_font(font_glyphs);
    const auto record = [&](std::uint16_t jis) {
        return static_cast<std::size_t>(tav::glyph_of_jis(jis)) * tav::glyph_size;
    };
    // 唖 becomes 亜 with column 15 of line 5 changed, 娃 亜 with column 7.
    std::memcpy(&font[record(0x3022)], &font[record(0x3021)], tav::glyph_size);
    std::memcpy(&font[record(0x3023)], &font[record(0x3021)], tav::glyph_size);
    font[record(0x3022) + 2 * 5 + 1] ^= 0x01;
    font[record(0x3023) + 2 * 5] ^= 0x01;
    test::write_file(dir.file("c/font/FONT.14"), font);
    tav::reset_font_store();
    std::strcpy(tav::font_path.data(), "c:\\font\\font.14");
    tav::load_font();
    hosts::set_reader_font(
        std::span(reinterpret_cast<const std::uint8_t*>(font.data()), font.size()));

    const struct {
        const char* name;
        const char* sjis;
        int cursor_x;  // -1: no mark
        std::uint16_t read;
    } cases[] = {
        {"亜", "\x88\x9f", -1, 0x3021},
        {"唖 drawn whole", "\x88\xa0", -1, 0x3022},
        {"娃 drawn whole", "\x88\xa1", -1, 0x3023},
        {"唖 with the mark over column 15", "\x88\xa0", 16, 0x3021},
        {"唖 with the mark over column 7", "\x88\xa0", 8, 0x3022},
        {"娃 with the mark over column 15", "\x88\xa1", 16, 0x3023},
        {"娃 with the mark over column 7", "\x88\xa1", 8, 0x3021},
    };
    for (const auto& c : cases) {
        pc::video_memory.fill(0);
        draw(6, c.sjis);
        if (c.cursor_x >= 0) draw_mark(6, c.cursor_x);
        hosts::ScreenRow cells = read(6);
        EXPECT_EQ(cells[1], full(c.read)) << c.name;
        EXPECT_EQ(cells[2], right) << c.name;
    }
}

TEST_F(ScreenReader, ACharacterWhoseLastColumnAnErasedMarkClearedStillMatches) {
    // Typing redraws a row only from the cursor on, so the characters left
    // of it keep the column that hiding the mark cleared. The fixture's
    // characters and glyphs all have pixels in their last column.
    draw(4,
         "a\x82\xa0"
         "b");
    for (int cursor_x : {8, 24}) {
        draw_mark(4, cursor_x);
        tav::draw_mark_line(static_cast<std::int16_t>(tav::left_x + cursor_x - 1),
                            static_cast<std::int16_t>(tav::top_y + 16 * 4), 0);
    }
    draw_mark(4, 32);  // the mark now stands after b
    hosts::ScreenRow cells = read(4);
    EXPECT_EQ(cells[1], half('a'));
    EXPECT_EQ(cells[2], full(0x2422));
    EXPECT_EQ(cells[4], half('b'));
}

TEST_F(ScreenReader, CellsLikeNoCharacterAreUnknown) {
    draw(2, "ab");
    // Scribble over "b" (cell 2) and leave pixels in cell 4 that no
    // character has: a half-width-sized smear and a dot on line 0.
    pc::video_memory[pc::video_offset(16, tav::top_y + 32 + 6)] ^= 0x18;
    pc::video_memory[pc::video_offset(32, tav::top_y + 32)] = 0x01;
    hosts::ScreenRow cells = read(2);
    EXPECT_EQ(cells[1], half('a'));
    EXPECT_EQ(cells[2].kind, CellKind::unknown);
    EXPECT_EQ(cells[3], blank);
    EXPECT_EQ(cells[4].kind, CellKind::unknown);
    EXPECT_EQ(hosts::unicode_of_cell(cells[2]), 0U);
}

// A row read again after the system drew over part of it (typing, the
// mark moving, a glyph replaced, a row blanked, pixels no character has)
// reads as the same row read whole, step after step. In its font あ has a
// blank left half and ア only the left half's last column, as some glyphs
// do: each is matched with the cell before it.
TEST_F(ScreenReader, ARowReadAgainReadsAsTheRowReadWhole) {
    std::string font = test::fixture_font(font_glyphs);
    const auto a = static_cast<std::size_t>(tav::glyph_index(0x2422));
    const auto ka = static_cast<std::size_t>(tav::glyph_index(0x2522));
    for (std::size_t line = 0; line < 14; ++line) {
        font[a * tav::glyph_size + 2 * line] = 0;
        font[ka * tav::glyph_size + 2 * line] = static_cast<char>(line % 3 == 0 ? 0x01 : 0);
    }
    test::write_file(dir.file("c/font/FONT.14"), font);
    tav::reset_font_store();
    tav::load_font();
    hosts::set_reader_font(
        std::span(reinterpret_cast<const std::uint8_t*>(font.data()), font.size()));
    // Letters and blanks between words, kana and kanji, TAB, the line end.
    const std::vector<std::string> pieces = {"a",        "x",  " ",         "q ",       "\x82\xa0",
                                             "\x88\x9f", "\t", "~",         "\xb1",     "\r\n",
                                             "\x83\x41", "  ", " \x82\xa0", " \x83\x41"};
    std::srand(34);
    for (int row : {0, 6, 11}) {
        hosts::RowRead again;
        std::string text;
        for (int step = 0; step < 300; ++step) {
            const int what = std::rand() % 10;
            if (what < 5) {
                // A piece typed at a place in the text: the row drawn again.
                const std::string& piece =
                    pieces[static_cast<std::size_t>(std::rand()) % pieces.size()];
                text.insert(std::min(text.size(), static_cast<std::size_t>(std::rand()) % 40),
                            piece);
                if (text.size() > 60) text.erase(0, text.size() - 60);
                draw(row, text);
            } else if (what < 8) {
                // The mark shown after a character, or hidden again.
                draw_mark(row, 8 * (std::rand() % 40));
                if (what == 7)
                    hosts::read_screen_row_again(pc::video_memory, row,
                                                 hosts::find_cursor_mark(pc::video_memory), again);
                tav::draw_mark_line(
                    static_cast<std::int16_t>(tav::left_x + 8 * (std::rand() % 40) - 1),
                    static_cast<std::int16_t>(tav::top_y + 16 * row), 0);
            } else if (what == 8) {
                pc::video_memory[pc::video_offset(8 * (std::rand() % 80),
                                                  tav::top_y + 16 * row + std::rand() % 16)] ^=
                    static_cast<std::uint8_t>(1 << (std::rand() % 8));
            } else {
                draw(row, "");
                text.clear();
            }
            hosts::read_screen_row_again(pc::video_memory, row,
                                         hosts::find_cursor_mark(pc::video_memory), again);
            const hosts::ScreenRow whole = read(row);
            for (std::size_t k = 0; k < whole.size(); ++k)
                ASSERT_EQ(again.cells[k], whole[k])
                    << "row " << row << ", step " << step << ", cell " << k;
        }
    }
}

// A glyph whose left half is blank (the cell after a blank between words
// is looked up among those): a font given to the reader later is the one
// it is matched against, however often the same pixels came before.
TEST_F(ScreenReader, ACellAfterABlankIsMatchedAgainstTheFontGivenLast) {
    std::string font = test::fixture_font(font_glyphs);
    constexpr std::size_t a = 210;  // あ, 0x2422
    for (std::size_t line = 0; line < 14; ++line) font[a * tav::glyph_size + 2 * line] = 0;
    test::write_file(dir.file("c/font/FONT.14"), font);
    tav::reset_font_store();
    tav::load_font();
    const auto give = [](const std::string& records) {
        hosts::set_reader_font(
            std::span(reinterpret_cast<const std::uint8_t*>(records.data()), records.size()));
    };
    give(font);
    draw(2, " \x82\xa0");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read(2)[2], full(0x2422)) << "reading " << i;
    std::string other = font;
    other[a * tav::glyph_size + 1] ^= 0x40;  // a pixel of its right half
    give(other);
    EXPECT_NE(read(2)[2], full(0x2422));
    give(font);
    EXPECT_EQ(read(2)[2], full(0x2422));
}

TEST_F(ScreenReader, GivesUnicodeForWhatItRead) {
    draw(0, "\x82\xa0\x88\x9f\x83\x41\x81\x79z\xb1\xdf\r\n");  // あ亜ア【 z ｱﾟ
    hosts::ScreenRow cells = read(0);
    const std::vector<std::pair<int, std::uint32_t>> expected = {
        {1, 0x3042}, {3, 0x4E9C},  {5, 0x30A2},  {7, 0x3010},
        {9, 'z'},    {10, 0xFF71}, {11, 0xFF9F}, {12, hosts::end_of_line_symbol},
        {0, ' '},
    };
    for (const auto& [cell, code] : expected) {
        EXPECT_EQ(hosts::unicode_of_cell(cells[static_cast<std::size_t>(cell)]), code)
            << "cell " << cell;
    }
    EXPECT_EQ(hosts::unicode_of_cell(half(0x01)), 0U);  // a control byte has no character
}

}  // namespace
