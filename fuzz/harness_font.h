// The font store on a font file taken from fuzz input: load_font, then
// draw_glyph for codes and places from the input, each drawn cell compared
// with the record the file holds (or blank), nothing outside the cell
// touched. Built once against each font store.
//
// Input layout:
//   byte 0       k, the number of glyphs drawn (mod 64)
//   bytes 1-3    F, the font file's length, little-endian (mod 200000)
//   4 k bytes    per glyph: JIS row byte, cell byte, x cell (mod 79), y
//                (twice the byte, mod 188)
//   the rest     repeated up to F bytes: FONT.14
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

namespace fuzz {

std::string run_font_case(const std::uint8_t* data, std::size_t size);

extern std::uint64_t glyphs_drawn;

}  // namespace fuzz
