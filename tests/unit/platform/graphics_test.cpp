// The graphics library and video memory of the emulated PC: mode switches,
// rectangles and lines checked pixel by pixel against the whole screen,
// and 8 x 8 text with a self-describing character set.
#include "platform/graphics.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <functional>
#include <string>

#include "platform/charset.h"
#include "platform/host_link.h"
#include "platform/video_memory.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace {

// An empty host link is attached both before and after each test, so a callback set by one test is
// never called from another.
class Graphics : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::attach_host(pc::HostLink{});
        pc::reset_graphics_state();
    }
    void TearDown() override {
        pc::attach_host(pc::HostLink{});
        // The variable goes before the reset, so that the character set chosen next does not come
        // from a test's temporary file.
        unsetenv("TAV_CHARSET");
        pc::reset_charset();
    }
};

// Both corners belong to the rectangle and may be given in either order.
struct Rect {
    int x1, y1, x2, y2;
};

// Sorting the corners first lets swapped ones work: {40, 60, 30, 50} covers x 30 to 40 and y 50 to
// 60. The line test uses this too, for boxes around lines drawn upwards or backwards.
bool inside(const Rect& r, int x, int y) {
    int left = std::min(r.x1, r.x2), right = std::max(r.x1, r.x2);
    int top = std::min(r.y1, r.y2), bottom = std::max(r.y1, r.y2);
    return x >= left && x <= right && y >= top && y <= bottom;
}

// Every pixel of the screen against `expected`; reports the first few
// that differ.
template <typename Expected>
void expect_screen(const char* label, Expected expected) {
    // The count goes up on each mismatch even after the five reports have been made, so the final
    // check fails with the full number of wrong pixels without flooding the log.
    int wrong = 0;
    for (int y = 0; y < pc::screen_height; ++y)
        for (int x = 0; x < pc::screen_width; ++x)
            if (pc::pixel_at(x, y) != expected(x, y) && ++wrong <= 5)
                ADD_FAILURE() << label << ": pixel (" << x << ", " << y << ") is "
                              << pc::pixel_at(x, y);
    EXPECT_EQ(wrong, 0) << label;
}

TEST(VideoMemory, PixelsLieInTheInterleavedBanks) {
    pc::video_memory.fill(0);
    pc::video_memory[0x2000 + 80 * 3 + 2] = 0x81;  // line 7, pixels 16 and 23
    pc::video_memory[80 * 99 + 79] = 0x01;         // line 198, pixel 639
    expect_screen("banks", [](int x, int y) {
        return (y == 7 && (x == 16 || x == 23)) || (y == 198 && x == 639);
    });
    EXPECT_FALSE(pc::pixel_at(-1, 0));
    EXPECT_FALSE(pc::pixel_at(640, 7));
}

TEST(VideoMemory, ACellGoesDownTheBanksAndStopsAtItsFirstLinePastTheEnd) {
    struct Case {
        std::size_t offset, width, height;
    };
    // The shapes the system draws (8 x 8 characters, 16 x 14 glyphs) and
    // others, inside video memory and reaching past its end in either bank.
    const Case cases[] = {{0, 1, 8},
                          {79, 1, 8},
                          {80 * 96 + 5, 1, 8},
                          {80 * 97 + 5, 1, 8},
                          {80 * 99 + 79, 1, 8},
                          {0, 2, 14},
                          {80 * 93 + 78, 2, 14},
                          {80 * 94 + 78, 2, 14},
                          {80 * 99 + 79, 2, 14},
                          {0x2000 + 80 * 98, 2, 14},
                          {16383, 1, 1},
                          {16383, 2, 1},
                          {80 * 96 + 40, 2, 14},
                          {80 * 99 + 31, 1, 8},
                          {80 * 99 + 32, 1, 8},
                          {80 * 90, 80, 8},
                          {80 * 97, 3, 7},
                          {5, 0, 8},
                          {16384, 1, 8}};
    std::array<std::uint8_t, 80 * 14> rows{};
    // Because 7 is odd, the values repeat only after 256 bytes, so a row taken from the wrong
    // place in the source shows up as a difference.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (const Case& c : cases) {
        // The background is neither blank nor full, so stray writes of 0x00 or 0xFF outside the
        // cell are caught as well.
        pc::video_memory.fill(0xEE);
        std::array<std::uint8_t, pc::video_memory_size> expected;
        expected.fill(0xEE);
        for (std::size_t i = 0; i < c.height; ++i) {
            // Row i of a cell alternates between the starting bank and the one 0x2000 further on,
            // and moves down 80 bytes every second row. A cell that starts in the odd bank
            // therefore has its second row past the end of memory, and only its first is drawn.
            const std::size_t at = c.offset + 0x2000 * (i % 2) + 80 * (i / 2);
            // The drawing stops for good here instead of skipping a row. For offset 80 * 99 + 79
            // with width 2, row 7 would begin at 16431, past the 16384 bytes, so rows 0 to 6 are
            // written; row 8, at 8319, would fit again but must stay untouched.
            if (at + c.width > expected.size()) break;
            for (std::size_t k = 0; k < c.width; ++k) expected[at + k] = rows[c.width * i + k];
        }
        pc::put_cell(c.offset, rows.data(), c.width, c.height);
        EXPECT_TRUE(pc::video_memory == expected)
            << "offset " << c.offset << " width " << c.width << " height " << c.height;
    }
}

// Every procedure that writes video memory notes the lines it wrote: each
// byte that changed has its pair of lines noted, and the shapes the system
// draws note no line pair beyond theirs (a glyph one more, for its right
// byte at the last column).
TEST(VideoMemory, WritesNoteTheirLinesAndTheSystemsShapesNoMore) {
    struct Case {
        const char* name;
        std::function<void()> write;
        bool exact;  // no pair noted but those written (and one after)
    };
    std::array<std::uint8_t, 80 * 14> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // The returned closure runs long after this call has ended, so it copies the offset and the
    // sizes. Only `rows` is held by reference, and it outlives the table of cases.
    const auto cell = [&](std::size_t offset, std::size_t width, std::size_t height) {
        return [=, &rows] { pc::put_cell(offset, rows.data(), width, height); };
    };
    const Case cases[] = {
        {"byte, even bank", [] { pc::write_video(80 * 41 + 3, 0); }, true},
        {"byte, odd bank, last line", [] { pc::write_video(0x2000 + 80 * 99 + 79, 0); }, true},
        {"byte past the end", [] { pc::write_video(16384, 0); }, true},
        {"span in a line", [] { pc::fill_video(80 * 50 + 1, 0, 78); }, true},
        {"span over three lines", [] { pc::fill_video(0x2000 + 80 * 10 + 70, 0, 170); }, true},
        {"span across the banks", [] { pc::fill_video(0x2000 - 100, 0, 200); }, false},
        {"whole memory", [] { pc::fill_video(0, 0, pc::video_memory_size); }, false},
        {"span past the end", [] { pc::fill_video(16380, 0, 100); }, true},
        {"scroll up a row", [] { pc::move_video(80 * 10, 80 * 18, 80 * 70); }, true},
        {"scroll down, odd bank", [] { pc::move_video(0x2000 + 80 * 20, 0x2000 + 80 * 12, 800); },
         true},
        {"move across the banks", [] { pc::move_video(0x1F00, 0, 0x200); }, false},
        {"character", cell(80 * 4 + 9, 1, 8), true},
        {"character, last column", cell(80 * 90 + 79, 1, 8), true},
        {"glyph", cell(80 * 2 + 1, 2, 14), true},
        {"glyph, last column", cell(80 * 88 + 79, 2, 14), true},
        {"glyph reaching past the end", cell(80 * 99 + 79, 2, 14), false},
        {"cell in the odd bank", cell(0x2000 + 80 * 98, 2, 14), false},
        {"wide cell", cell(80 * 90, 80, 8), false},
        {"odd cell", cell(80 * 97, 3, 7), false},
    };
    pc::note_lines_written();
    for (const Case& c : cases) {
        // The fill goes straight into the array, past the procedures under test. The scrolls move
        // data by 640 bytes, and 640 * 13 is 128 modulo 256, so every byte they write gets a new
        // value and counts as changed.
        for (std::size_t i = 0; i < pc::video_memory_size; ++i)
            pc::video_memory[i] = static_cast<std::uint8_t>(i * 13 + 0x5A);
        const auto before = pc::video_memory;
        // Old notes are dropped just before the write, so whatever is noted afterwards comes from
        // this case alone.
        pc::forget_lines_written();
        c.write();
        // A pair of lines is line i of each bank: bytes 80 i to 80 i + 79
        // of either.
        std::array<bool, pc::line_pair_notes> changed{};
        // Masking with 0x1FFF removes the bank, so both lines of a pair share one index: 0x2000 +
        // 80 * 99 + 79 gives 7999 / 80 = 99. A byte that is overwritten with its old value does
        // not count as changed.
        for (std::size_t i = 0; i < pc::video_memory_size; ++i)
            if (pc::video_memory[i] != before[i]) changed[(i & 0x1FFF) / 80] = true;
        std::size_t last_changed = 0;
        for (std::size_t pair = 0; pair < changed.size(); ++pair) {
            const bool noted = pc::line_pairs_written[pair] != 0;
            if (!changed[pair]) continue;
            last_changed = pair;
            EXPECT_TRUE(noted) << c.name << ": pair " << pair;
            const int line = 2 * static_cast<int>(pair);
            // Each bank has 8192 bytes but the screen uses 8000 of them. The remaining bytes fall
            // in pairs 100 to 102, which have no screen line to ask about.
            if (pair < 100) {
                // The range given to lines_written includes both ends, and one note stands for
                // both lines of the pair. So the pair must be found by its first line alone, by a
                // range that ends in it and by one that starts in it.
                EXPECT_TRUE(pc::lines_written(line, line) && pc::lines_written(0, line + 1) &&
                            pc::lines_written(line + 1, 199))
                    << c.name << ": pair " << pair;
            }
        }
        if (!c.exact) continue;
        for (std::size_t pair = 0; pair < changed.size(); ++pair) {
            if (pc::line_pairs_written[pair] != 0 && !changed[pair]) {
                // One surplus pair is tolerated, and only directly after the last changed one. The
                // glyph at 80 * 2 + 1 changes pairs 2 to 8, so a note for pair 9 passes while one
                // for pair 1 or 10 fails.
                EXPECT_EQ(pair, last_changed + 1) << c.name << ": pair " << pair << " noted";
            }
        }
    }
    pc::forget_lines_written();
    EXPECT_FALSE(pc::lines_written(0, 199));
}

TEST_F(Graphics, OnlyMode6IsAvailableAndItStartsBlank) {
    // Being static, the counters can be reached by a lambda that captures nothing.
    static int graphics_calls, text_calls;
    // Statics are initialised once per process, so they are cleared by hand in case the test is
    // repeated in the same run.
    graphics_calls = text_calls = 0;
    pc::HostLink link;
    link.video_mode_changed = [](bool graphics) { ++(graphics ? graphics_calls : text_calls); };
    pc::attach_host(link);

    // The pattern shows that a refused mode leaves video memory alone and that an accepted one
    // blanks it.
    pc::video_memory.fill(0x5A);
    EXPECT_EQ(pc::set_video_mode(3), 0);
    EXPECT_EQ(pc::set_video_mode(4), 0);
    EXPECT_FALSE(pc::in_graphics_mode());
    EXPECT_EQ(graphics_calls, 0);
    EXPECT_EQ(pc::video_memory[100], 0x5A);

    EXPECT_NE(pc::set_video_mode(6), 0);
    EXPECT_TRUE(pc::in_graphics_mode());
    EXPECT_EQ(graphics_calls, 1);
    expect_screen("after mode 6", [](int, int) { return false; });

    // Going back to the start mode reports to the host through the same callback, this time with
    // `graphics` false.
    pc::restore_start_mode();
    EXPECT_FALSE(pc::in_graphics_mode());
    EXPECT_EQ(text_calls, 1);
}

TEST_F(Graphics, ClearScreenBlanksAllOfVideoMemory) {
    pc::video_memory.fill(0xFF);
    pc::clear_screen();
    // The loop checks bytes, not pixels, because the end of each bank lies outside the 200 visible
    // lines and expect_screen would not see it.
    for (std::size_t i = 0; i < pc::video_memory_size; ++i) ASSERT_EQ(pc::video_memory[i], 0) << i;
}

TEST_F(Graphics, FilledRectanglesIncludeBothCornersAndClip) {
    const struct {
        const char* label;
        Rect rect;
    } cases[] = {
        {"one pixel", {5, 7, 5, 7}},
        {"inside one byte", {2, 10, 5, 11}},
        {"partial bytes at both edges", {5, 3, 18, 6}},
        {"whole bytes only", {8, 0, 23, 1}},
        {"partial left, whole right", {13, 20, 31, 21}},
        {"whole left, partial right", {16, 20, 33, 21}},
        {"clear row of the text area", {8, 4, 638, 19}},
        {"corners swapped", {40, 60, 30, 50}},
        {"clipped on every side", {-20, -3, 700, 250}},
        {"clipped at the right edge", {630, 190, 900, 199}},
        {"entirely off the screen", {650, 10, 700, 20}},
        {"entirely above the screen", {10, -10, 20, -1}},
    };
    // Each rectangle is drawn on a blank screen and then erased from a full one. The first pass
    // catches pixels missing or set in excess, the second does the same for clearing, where the
    // partial bytes at the edges must keep their other bits.
    for (const auto& c : cases) {
        pc::video_memory.fill(0);
        pc::set_color(1);
        // For {5, 3, 18, 6} each line touches three bytes: pixels 5 to 7 of the first, all of the
        // second, and pixels 16 to 18 of the third.
        pc::fill_rectangle(c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2);
        // The rectangle needs no clipping here, since expect_screen visits only pixels on the
        // screen: {-20, -3, 700, 250} simply contains all of them.
        expect_screen(c.label, [&](int x, int y) { return inside(c.rect, x, y); });

        // Colour 0 clears exactly the same pixels out of a full screen.
        pc::video_memory.fill(0xFF);
        pc::set_color(0);
        pc::fill_rectangle(c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2);
        expect_screen(c.label, [&](int x, int y) { return !inside(c.rect, x, y); });
    }
}

TEST_F(Graphics, ColoursAbove1DrawInTheForeground) {
    // A pixel is a single bit, so every nonzero colour must come out as set, even one such as 2
    // whose lowest bit is 0.
    for (std::int16_t colour : std::initializer_list<std::int16_t>{1, 2, 3, 7, 15}) {
        pc::video_memory.fill(0);
        pc::set_color(colour);
        pc::fill_rectangle(100, 100, 100, 100);
        EXPECT_TRUE(pc::pixel_at(100, 100)) << "colour " << colour;
    }
    pc::set_color(0);
    pc::fill_rectangle(100, 100, 100, 100);
    EXPECT_FALSE(pc::pixel_at(100, 100));
}

TEST_F(Graphics, LinesIncludeBothEndPoints) {
    const struct {
        const char* label;
        int x0, y0, x1, y1;
    } cases[] = {
        {"cursor mark at column 7", 7, 4, 7, 19},
        {"vertical, drawn upwards", 631, 183, 631, 168},
        {"horizontal across bytes", 3, 50, 20, 50},
        {"single point", 9, 9, 9, 9},
        {"diagonal", 0, 0, 3, 3},
        {"shallow slope", 10, 10, 30, 15},
        {"steep slope, backwards", 50, 80, 45, 40},
        {"clipped at the bottom", 300, 190, 300, 260},
    };
    for (const auto& c : cases) {
        pc::video_memory.fill(0);
        pc::set_color(1);
        pc::move_to(c.x0, c.y0);
        pc::line_to(c.x1, c.y1);
        EXPECT_TRUE(pc::pixel_at(c.x0, c.y0)) << c.label;
        // The end point is checked only if it is on the screen; the line clipped at the bottom
        // ends at y 260.
        if (c.y1 < pc::screen_height) {
            EXPECT_TRUE(pc::pixel_at(c.x1, c.y1)) << c.label;
        }
        // One pixel for each step along the longer axis, inside the box
        // of the two end points.
        int dx = std::abs(c.x1 - c.x0), dy = std::abs(c.y1 - c.y0);
        // The longer axis sets the number of pixels: the shallow slope has dx 20 and dy 5, which
        // makes 21. Together with the box, this count rules out gaps and doubled steps.
        int along = std::max(dx, dy) + 1;
        int count = 0;
        Rect box{c.x0, c.y0, c.x1, c.y1};
        for (int y = 0; y < pc::screen_height; ++y)
            for (int x = 0; x < pc::screen_width; ++x)
                if (pc::pixel_at(x, y)) {
                    ++count;
                    EXPECT_TRUE(inside(box, x, y)) << c.label << " at " << x << ", " << y;
                }
        // The clipped line goes from y 190 to 260, 71 pixels, of which 260 - 199 = 61 lie below
        // the screen and 10 remain. One pixel per lost line holds because that line is vertical; a
        // shallow line, or one clipped at another edge, would need a different sum.
        int clipped = c.y1 >= pc::screen_height ? c.y1 - (pc::screen_height - 1) : 0;
        EXPECT_EQ(count, along - clipped) << c.label;
    }
}

TEST_F(Graphics, LineToMovesTheCurrentPositionAndErasesWithColour0) {
    pc::set_color(7);
    pc::move_to(20, 30);
    pc::line_to(20, 45);
    pc::line_to(25, 45);  // continues from (20, 45)
    expect_screen("two segments", [](int x, int y) {
        return (x == 20 && y >= 30 && y <= 45) || (y == 45 && x >= 20 && x <= 25);
    });
    pc::set_color(0);
    pc::move_to(20, 30);
    pc::line_to(20, 45);
    // Erasing includes the end point (20, 45), which both segments share, so the horizontal one is
    // left with x 21 to 25.
    expect_screen("erased", [](int x, int y) { return y == 45 && x >= 21 && x <= 25; });
}

// ---- text ------------------------------------------------------------------------------

class GraphicsText : public Graphics {
  protected:
    // Member objects are destroyed after TearDown, so the file is still there while the base class
    // resets the character set.
    test::TempDir dir;
    void SetUp() override {
        Graphics::SetUp();
        std::string path = dir.file("set.bin");
        test::write_file(path, test::fixture_charset());
        setenv("TAV_CHARSET", path.c_str(), 1);
        // The reset comes last, once the file is written and the variable names it.
        pc::reset_charset();
    }
};

TEST_F(GraphicsText, TextCellsSitOnThe8x8GridAndReplaceTheirCell) {
    pc::video_memory.fill(0xFF);  // whatever was there goes, background included
    pc::set_color(0);             // text ignores the drawing colour
    // Rows and columns count from 1 and the row comes first: row 2, column 3 gives y = (2 - 1) * 8
    // and x = (3 - 1) * 8.
    pc::set_text_position(2, 3);  // the cell at pixel (16, 8)
    pc::output_text("AB\x11");
    pc::set_text_position(25, 80);  // the last cell of the screen
    pc::output_text("z");
    test::Screen screen = test::screen_from_video_memory();
    EXPECT_EQ(test::char_cell(screen, 16, 8), test::fixture_char('A'));
    EXPECT_EQ(test::char_cell(screen, 24, 8), test::fixture_char('B'));
    EXPECT_EQ(test::char_cell(screen, 32, 8), test::fixture_char(0x11));
    EXPECT_EQ(test::char_cell(screen, 632, 192), test::fixture_char('z'));
    // Neighbours untouched.
    EXPECT_EQ(screen.byte(8, 8), 0xFF);
    // Pixel 40 is the first one right of the three characters; the next two checks look one line
    // above and one line below the first cell.
    EXPECT_EQ(screen.byte(40, 8), 0xFF);
    EXPECT_EQ(screen.byte(16, 7), 0xFF);
    EXPECT_EQ(screen.byte(16, 16), 0xFF);
}

// The row is 20 / 8, which integer division cuts to 2, and the column is 16 / 8 = 2, so the cell
// starts at (8, 8).
TEST_F(GraphicsText, HalfWidthCellOfTextRowZero) {
    // Where the row drawing puts the first character of text row 0: text
    // row 2, column 2, whose cell begins at pixel (8, 8).
    pc::set_text_position((4 + 16) / 8, (8 + 8) / 8);
    pc::output_text("a");
    test::Screen screen = test::screen_from_video_memory();
    EXPECT_EQ(test::fixture_char_at(screen, 8, 8), 'a');
}

TEST_F(GraphicsText, EmptyStringDrawsNothing) {
    pc::video_memory.fill(0x33);
    pc::set_text_position(1, 1);
    pc::output_text("");
    for (std::size_t i = 0; i < pc::video_memory_size; ++i) ASSERT_EQ(pc::video_memory[i], 0x33);
    // and the position has not moved on
    pc::output_text("q");
    EXPECT_EQ(test::fixture_char_at(test::screen_from_video_memory(), 0, 0), 'q');
}

TEST_F(GraphicsText, CellsOffTheGridAreNotDrawn) {
    pc::set_text_position(1, 80);
    // The text is cut at the right edge and does not wrap; a wrapped y would break the blank check
    // on the lines below.
    pc::output_text("xy");  // y would be column 81
    pc::set_text_position(26, 1);
    pc::output_text("w");
    test::Screen screen = test::screen_from_video_memory();
    EXPECT_EQ(test::fixture_char_at(screen, 632, 0), 'x');
    // The test clears nothing itself, so these checks count on the screen being blank after SetUp.
    EXPECT_TRUE(test::area_blank(screen, 0, 8, 639, 199));
    EXPECT_TRUE(test::area_blank(screen, 0, 0, 631, 7));
}

// The size is 256 characters of 8 bytes, one byte for each line of a character. A file of another
// length is ignored as a whole, and the built-in set stays in use.
TEST_F(Graphics, CharsetFileMustHoldExactly2048Bytes) {
    test::TempDir dir;
    const struct {
        const char* label;
        std::string bytes;
        bool used;
    } cases[] = {
        {"exactly 2048", test::fixture_charset(), true},
        {"one byte short", test::fixture_charset().substr(1), false},
        {"one byte more", test::fixture_charset() + "x", false},
    };
    for (const auto& c : cases) {
        std::string path = dir.file("set.bin");
        test::write_file(path, c.bytes);
        setenv("TAV_CHARSET", path.c_str(), 1);
        // The same path is rewritten for each case, so the reset is needed to drop the set chosen
        // for the previous one.
        pc::reset_charset();
        // Comparing addresses tells which set is active without depending on its contents.
        EXPECT_EQ(&pc::active_charset() != &pc::builtin_charset, c.used) << c.label;
        if (c.used) {
            // The bytes of character 'A' start at 8 * 65 = 520, and the fixture's first byte there
            // is the character's own code, so a shifted set would be noticed.
            EXPECT_EQ(pc::active_charset()[8 * 'A'], 'A') << c.label;
        }
    }
    // A file that cannot be found also leaves the built-in set active.
    setenv("TAV_CHARSET", dir.file("missing").c_str(), 1);
    pc::reset_charset();
    EXPECT_EQ(&pc::active_charset(), &pc::builtin_charset);
}

}  // namespace
