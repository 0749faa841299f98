// FontStore: the font file FONT.14 (headerless 28-byte records of 16 x 14
// pixels in JIS X 0208 order) and the glyphs drawn from it straight into
// video memory. The RAM-font build keeps glyphs 0..3488 resident; the
// disk-font build reads every glyph from the file. The choice is made when
// the program is built (TAV_RAM_FONT).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "screen/glyph_ranges.h"

namespace tav {

constexpr std::int32_t glyph_size = 28;              // bytes per record
constexpr std::int32_t resident_glyph_count = 3489;  // RAM-font build
constexpr std::int32_t no_glyph = -1;

// FONT.14 in the directory \font at the root of the program's drive, else
// of drive C:.
constexpr const char* font_file_path = "\\font\\font.14";
extern std::array<char, 16> font_path;  // drive_prefix + font_file_path
extern std::FILE* font_file;
extern std::uint8_t* resident_glyphs;  // RAM-font build: 97692 bytes; nullptr otherwise
extern std::array<std::uint8_t, 28> glyph_buffer;
extern const bool ram_font_build;

void load_font();
std::int32_t glyph_index(std::uint16_t jis_code);
void draw_glyph(std::uint16_t jis_code, std::int16_t x, std::int16_t y);
void blit_glyph(std::uint16_t offset);
void close_font();
void reset_font_store();  // closes the file, forgets the resident glyphs; for tests

// Counters of file reads, for benchmarks and tests.
extern std::uint32_t font_file_reads;

}  // namespace tav
