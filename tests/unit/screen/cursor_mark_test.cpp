// The cursor mark with its nesting, and one-row scrolling in video memory.
#include "screen/cursor_mark.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/scrolling.h"
#include "support/screen_fixture.h"

namespace {

using namespace tav;
using CursorMark = screen_test::ScreenFixture;

// The pixels of column x on the lines of text row r.
int set_pixels_in_column(int x, int row) {
    const test::Screen s = test::screen_from_video_memory();
    int n = 0;
    for (int y = test::row_y(row); y < test::row_y(row) + 16; ++y) n += s.pixel(x, y);
    return n;
}

int set_pixels_on_screen() {
    int n = 0;
    for (std::uint8_t b : pc::video_memory) n += __builtin_popcount(b);
    return n;
}

TEST_F(CursorMark, StandsLeftOfTheCursorsCellAsHighAsTheRow) {
    const std::string db39 = [] {
        std::string s;
        for (int i = 0; i < 39; ++i) s += "\x82\xA0";
        return s;
    }();
    install_text("ab\r\n" + db39 + "\r\n");
    const struct {
        std::int16_t line, column;
        int x;
    } cases[] = {{0, 0, 7}, {0, 2, 23}, {1, 39, 631}};
    for (const auto& c : cases) {
        pc::video_memory.fill(0);
        reset_cursor_mark();
        cursor_line = c.line;
        cursor_column = c.column;
        show_cursor_mark();
        EXPECT_EQ(set_pixels_in_column(c.x, c.line), 16) << c.x;
        EXPECT_EQ(set_pixels_on_screen(), 16) << c.x;
        EXPECT_EQ(mark_enabled, 1);
        EXPECT_EQ(mark_depth, 1);
    }
}

TEST_F(CursorMark, NestsHideAndShowPairs) {
    install_text("abc\r\n");
    // A hide before the first drawing show does nothing.
    hide_cursor_mark();
    EXPECT_EQ(mark_depth, 1);
    EXPECT_EQ(set_pixels_on_screen(), 0);
    cursor_column = 1;
    show_cursor_mark();
    show_cursor_mark();  // drawn again at the same place
    EXPECT_EQ(mark_depth, 1);
    EXPECT_EQ(set_pixels_on_screen(), 16);
    EXPECT_EQ(set_pixels_in_column(15, 0), 16);

    hide_cursor_mark();  // outer: erases
    EXPECT_EQ(mark_depth, 0);
    EXPECT_EQ(set_pixels_on_screen(), 0);
    pc::video_memory[pc::video_offset(15, 4)] = 0x01;  // something drawn under the old mark
    hide_cursor_mark();                                // inner: nothing
    EXPECT_EQ(mark_depth, -1);
    cursor_column = 3;
    show_cursor_mark();  // inner: nothing drawn, the count grows by 2
    EXPECT_EQ(mark_depth, 1);
    EXPECT_EQ(set_pixels_on_screen(), 1);
    show_cursor_mark();  // outer: drawn at the final position
    EXPECT_EQ(mark_depth, 1);
    EXPECT_EQ(set_pixels_in_column(31, 0), 16);
    EXPECT_EQ(set_pixels_on_screen(), 17);
    EXPECT_EQ(cursor_x, 24);
}

TEST_F(CursorMark, ErasesWithTheBackgroundWhateverIsUnder) {
    install_text("abc\r\n");
    show_cursor_mark();
    pc::video_memory.fill(0xFF);
    hide_cursor_mark();
    EXPECT_EQ(set_pixels_in_column(7, 0), 0);
    EXPECT_EQ(set_pixels_on_screen(), 16384 * 8 - 16);
}

// Fills row r of both banks with a pattern naming the row and the bank.
void paint_rows() {
    for (std::size_t i = 0; i < pc::video_memory.size(); ++i) {
        pc::video_memory[i] = static_cast<std::uint8_t>(i * 7 + i / 640);
    }
}

TEST_F(CursorMark, ScrollsTenRowsByOneInBothBanks) {
    for (std::int16_t direction : std::initializer_list<std::int16_t>{0, 1}) {
        paint_rows();
        const auto before = pc::video_memory;
        scroll_text_rows(direction);
        for (std::size_t bank : {std::size_t{0}, std::size_t{0x2000}}) {
            for (std::size_t o = 0; o < 0x2000; ++o) {
                const std::size_t i = bank + o;
                std::size_t from = i;
                if (direction == 0 && o >= 800 && o < 7200) from = i - 640;  // rows 1-10 from 0-9
                if (direction == 1 && o >= 160 && o < 6560) from = i + 640;  // rows 0-9 from 1-10
                ASSERT_EQ(pc::video_memory[i], before[from]) << direction << ' ' << i;
            }
        }
    }
    // Any other direction moves nothing.
    paint_rows();
    const auto before = pc::video_memory;
    scroll_text_rows(2);
    scroll_text_rows(-1);
    EXPECT_EQ(pc::video_memory, before);
}

}  // namespace
