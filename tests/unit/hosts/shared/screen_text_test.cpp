// A screen row's cells as the text the page gives screen readers and
// selections: each character once, blanks inside kept, blanks at the end
// left out, the margin cell skipped, and the cells of each character as
// the page counts them from the text alone.
#include "hosts/shared/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosts::CellKind;
using hosts::ScreenCell;

constexpr ScreenCell blank{CellKind::blank, 0};
constexpr ScreenCell half(std::uint16_t byte) {
    return {CellKind::half, byte};
}
// A glyph's two cells.
std::vector<ScreenCell> full(std::uint16_t jis) {
    return {{CellKind::full, jis}, {CellKind::full_right, 0}};
}

hosts::ScreenRow row_of(std::vector<std::vector<ScreenCell>> parts, ScreenCell margin = blank) {
    hosts::ScreenRow row{};
    row.fill(blank);
    row[0] = margin;
    std::size_t k = hosts::first_text_cell;
    for (const auto& part : parts)
        for (const ScreenCell& cell : part) row[k++] = cell;
    return row;
}

struct Case {
    const char* name;
    hosts::ScreenRow cells;
    std::string text;
    int cursor_cell;    // where the mark stands
    int cursor_column;  // its column in the text
};

TEST(ScreenText, RowsAsText) {
    const std::vector<Case> cases = {
        {"an empty row", row_of({}), "", 1, 1},
        {"blanks at the end left out", row_of({{half('A'), half('b'), blank, blank}}), "Ab", 2, 2},
        {"a blank inside kept", row_of({{half('a'), blank, half('b')}}), "a b", 3, 3},
        {"a glyph then a letter", row_of({full(0x2422), {half('x')}}), "\u3042x", 3, 2},
        {"katakana, the line end", row_of({{half(0xB1), half(0x11)}}), "\uFF71\u21B5", 2, 2},
        {"a cell like nothing, a control byte",
         row_of({{{CellKind::unknown, 0}, half(0x01), half('z')}}), "\uFFFD\uFFFDz", 3, 3},
        {"a glyph without a character", row_of({full(0x2F21), {half('q')}}), "\u3013q", 3, 2},
        {"the margin cell skipped", row_of({{half('m')}}, half('#')), "m", 0, 1},
        {"past the text's end", row_of({{half('a'), half('b')}}), "ab", 5, 5},
    };
    for (const Case& c : cases) {
        hosts::RowText text;
        std::size_t size = hosts::text_of_row(c.cells, text);
        EXPECT_EQ(std::string(text.data()), c.text) << c.name;
        EXPECT_EQ(size, c.text.size()) << c.name;
        EXPECT_EQ(hosts::text_column_of_cell(c.cells, c.cursor_cell), c.cursor_column) << c.name;
    }
}

// The page takes a character's cells from the character: every glyph's
// character must count two, every half-width character one.
TEST(ScreenText, EveryCharacterCoversTheCellsItsCellDoes) {
    for (int i = 0; i < hosts::jis_codes; ++i) {
        auto code = static_cast<std::uint16_t>((0x21 + i / 94) << 8 | (0x21 + i % 94));
        std::uint32_t c = hosts::unicode_of_cell({CellKind::full, code});
        if (c != 0) {
            EXPECT_EQ(hosts::cells_of_text_char(c), 2) << std::hex << code;
        }
    }
    for (int b = 0; b < 256; ++b) {
        std::uint32_t c = hosts::unicode_of_cell(half(static_cast<std::uint16_t>(b)));
        if (c != 0) {
            EXPECT_EQ(hosts::cells_of_text_char(c), 1) << b;
        }
    }
    EXPECT_EQ(hosts::cells_of_text_char(hosts::unreadable_half_cell), 1);
    EXPECT_EQ(hosts::cells_of_text_char(hosts::unreadable_full_cell), 2);
}

// The longest row: 79 cells of three-byte characters fit.
TEST(ScreenText, AFullRowOfKatakanaFits) {
    hosts::ScreenRow cells{};
    cells.fill(half(0xB1));
    hosts::RowText text;
    EXPECT_EQ(hosts::text_of_row(cells, text), 3u * 79u);
    EXPECT_EQ(text[3 * 79], '\0');
}

}  // namespace
