// A screen row as Unicode text, for a host that gives the screen's words
// to others (the web page's text beside its canvas): the cells the reader
// found, each character once, blank cells as spaces, blanks after the last
// character left out. Cell 0, the left margin, holds nothing the system
// draws, so a row's text begins at cell 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hosts/shared/screen_reader.h"

namespace hosts {

constexpr int first_text_cell = 1;

// What stands for a cell that holds no character with a Unicode form: a
// drawn cell like nothing of the font or the set (one cell), a glyph whose
// JIS X 0208 code has no character (two cells, the geta mark of Japanese
// typesetting).
constexpr std::uint32_t unreadable_half_cell = 0xFFFD;
constexpr std::uint32_t unreadable_full_cell = 0x3013;

// The cells a character of a row's text covers: one for printable ASCII,
// the end-of-line mark, the half-width katakana and an unreadable cell,
// two for every other character (all are full-width glyphs).
constexpr int cells_of_text_char(std::uint32_t c) {
    bool one = c < 0x80 || c == end_of_line_symbol || c == unreadable_half_cell ||
               (c >= 0xFF61 && c <= 0xFF9F);
    return one ? 1 : 2;
}

// Zero-terminated UTF-8; at most three bytes for each cell of the row.
using RowText = std::array<char, 3 * (screen_columns - first_text_cell) + 1>;

// The text of a row's cells; its length in bytes.
std::size_t text_of_row(const ScreenRow& cells, RowText& text);

// The column, from 1 and counted in characters of the row's text, of
// `cell` (a cell past the last character counts as a blank there).
int text_column_of_cell(const ScreenRow& cells, int cell);

}  // namespace hosts
