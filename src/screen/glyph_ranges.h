// The order of the glyphs in FONT.14: JIS X 0208 in code order without its
// unassigned cells, cut into runs of consecutive cells (94 a row), and the
// two ways between a code and its glyph number. The font store numbers
// glyphs by it, the font and icon tools write and read the file by it, and
// the terminal host reads the screen back by it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tav {

struct GlyphRange {
    std::uint16_t first_code;  // JIS X 0208, row byte high
    std::int32_t first_glyph;  // glyph number of that code
};

// Each range runs up to the next one's first glyph; the last to the end of
// the file (0x7426, the last second-level kanji, is glyph 6878).
inline constexpr std::array<GlyphRange, 18> glyph_ranges = {{
    {0x2121, 0},     // row 1 and row 2 cells 1 to 14
    {0x223A, 108},   // row 2 cells 26 to 33
    {0x224A, 116},   // row 2 cells 42 to 48
    {0x225C, 123},   // row 2 cells 60 to 74
    {0x2272, 138},   // row 2 cells 82 to 89
    {0x227E, 146},   // row 2 cell 94
    {0x2330, 147},   // digits
    {0x2341, 157},   // Latin capital letters
    {0x2361, 183},   // Latin small letters
    {0x2421, 209},   // hiragana
    {0x2521, 292},   // katakana
    {0x2621, 378},   // Greek capital letters
    {0x2641, 402},   // Greek small letters
    {0x2721, 426},   // Cyrillic capital letters
    {0x2751, 459},   // Cyrillic small letters
    {0x2821, 492},   // box-drawing pieces
    {0x3021, 524},   // first-level kanji
    {0x5021, 3489},  // second-level kanji and what follows
}};

constexpr int cells_per_row = 94;  // of JIS X 0208, cell bytes 0x21 to 0x7E

// The glyph number of JIS code `code`, whose cell byte is 0x21 to 0x7E and
// which is 0x2121 or above: the last range that starts at or before it, then
// 94 cells a row from there. An unassigned cell takes the number the walk
// gives it; rows past 0x7E continue the last range. (glyph_index in
// font_store.h checks a code first and starts the walk at its row.)
constexpr std::int32_t glyph_of_jis(std::uint16_t code) {
    std::size_t r = glyph_ranges.size() - 1;
    while (glyph_ranges[r].first_code > code) --r;
    const int first = glyph_ranges[r].first_code;
    return glyph_ranges[r].first_glyph + ((code >> 8) - (first >> 8)) * cells_per_row +
           ((code & 0xFF) - (first & 0xFF));
}

// The JIS X 0208 code of glyph n, 0 when n is negative or lies past row
// 0x7E: the inverse of glyph_of_jis on every code that has a glyph.
constexpr std::uint16_t jis_of_glyph(std::int32_t n) {
    if (n < 0) return 0;
    // The last range that begins at or before n.
    std::size_t r = glyph_ranges.size() - 1;
    while (glyph_ranges[r].first_glyph > n) --r;
    const int first = glyph_ranges[r].first_code;
    const int index = (first & 0xFF) - 0x21 + (n - glyph_ranges[r].first_glyph);
    const int row = (first >> 8) + index / cells_per_row;
    if (row > 0x7E) return 0;
    return static_cast<std::uint16_t>(row << 8 | (0x21 + index % cells_per_row));
}

static_assert(jis_of_glyph(0) == 0x2121 && jis_of_glyph(108) == 0x223A &&
                  jis_of_glyph(3488) == 0x4F53 && jis_of_glyph(6878) == 0x7426,
              "the ranges' first glyphs and the last one");
static_assert(glyph_of_jis(0x7426) == 6878 && glyph_of_jis(jis_of_glyph(3489)) == 3489,
              "glyph_of_jis undoes jis_of_glyph");

}  // namespace tav
