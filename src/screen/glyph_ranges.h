// The order of the glyphs in FONT.14: JIS X 0208 in code order without its
// unassigned cells, cut into runs of consecutive cells (94 a row). The font
// store numbers glyphs by it, the font tool writes the file by it, and the
// terminal host reads the screen back by it.
#pragma once

#include <array>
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

}  // namespace tav
