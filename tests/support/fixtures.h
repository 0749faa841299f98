// Small data files whose every pixel is computable, and reading the screen
// back: a font in which each glyph record names its own number, and an
// 8 x 8 set in which each character names its own code.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace test {

using GlyphRecord = std::array<std::uint8_t, 28>;
using CharCell = std::array<std::uint8_t, 8>;

// Glyph n of the fixture font: line 0 holds n (high byte, low byte), line 1
// is all set, line 13 has only its corner pixels; the rest mixes n so that
// no two glyphs and no glyph and a blank cell are alike.
GlyphRecord fixture_glyph(int n);
// A font file of `count` fixture glyphs (28 bytes each).
std::string fixture_font(int count);

// Character c of the fixture set: row 0 holds c, row 1 its complement, the
// rest mixes c.
CharCell fixture_char(std::uint8_t c);
std::string fixture_charset();  // 2048 bytes

// The screen as 640 x 200 bits, from video memory or a PBM file written by
// the script host.
struct Screen {
    std::array<std::uint8_t, 16000> bits{};  // 80 bytes a line, line 0 first
    bool pixel(int x, int y) const { return (bits[at(x, y)] >> (7 - x % 8)) & 1; }
    std::uint8_t byte(int x, int y) const { return bits[at(x, y)]; }
    // The byte of pixel (x, y), both on the screen.
    static std::size_t at(int x, int y) { return static_cast<std::size_t>(y * 80 + x / 8); }
};
Screen screen_from_video_memory();
// False when the file is not a 640 x 200 P4 PBM.
bool screen_from_pbm(const std::string& path, Screen& screen);

// What a 16 x 14 cell at (x, y) holds (x a multiple of 8).
GlyphRecord glyph_cell(const Screen& screen, int x, int y);
// What the 8 x 8 cell at (x, y) holds.
CharCell char_cell(const Screen& screen, int x, int y);
// The fixture glyph number drawn at (x, y), or -1 when the cell holds no
// fixture glyph (blank cells give -1 too).
int fixture_glyph_at(const Screen& screen, int x, int y);
// The fixture character drawn at (x, y), or -1.
int fixture_char_at(const Screen& screen, int x, int y);
bool area_blank(const Screen& screen, int x1, int y1, int x2, int y2);  // corners included

// The Shift-JIS text a screen row shows when it was drawn with the fixture
// font and 8 x 8 set: cells read from the row's left edge (x = 8) until a
// blank one; a cell that is neither a fixture glyph nor a fixture character
// reads as '?'.
std::string row_text(const Screen& screen, int row);

// Where the text of row r and character cell x lies: glyphs at y_row,
// half-width characters at y_row + 4.
constexpr int row_y(int row) {
    return 4 + 16 * row;
}

}  // namespace test
