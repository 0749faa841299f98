// FontStore: the font file FONT.14 (headerless 28-byte records of 16 x 14
// pixels in JIS X 0208 order) and the glyphs drawn from it straight into
// video memory. The RAM-font build keeps glyphs 0..3488 resident; the
// disk-font build reads every glyph from the file. The choice is made when
// the program is built (TAV_RAM_FONT).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "platform/far_memory.h"
#include "screen/glyph_ranges.h"

namespace tav {

constexpr std::int32_t glyph_size = 28;              // bytes per record
constexpr std::int32_t resident_glyph_count = 3489;  // RAM-font build
constexpr std::int32_t no_glyph = -1;

// FONT.14 in the directory \font at the root of the program's drive, else
// of drive C:.
constexpr const char* font_file_path = "\\font\\font.14";
using FontPath = std::array<char, 16>;  // room for a drive, font_file_path and the zero
// The store's file, glyphs and counter, with their start values:
// reset_font_store closes the file, gives the resident glyphs back and
// assigns a fresh FontStoreState.
struct FontStoreState {
    FontPath font_path{};            // drive_prefix + font_file_path, built at start-up
    std::FILE* font_file = nullptr;  // FONT.14, open for binary reading
    pc::FarBlock resident_glyphs = pc::no_far_block;  // RAM-font build: glyphs 0..3488, 97692 bytes
    std::array<std::uint8_t, 28> glyph_buffer{};      // the glyph being drawn
    std::uint32_t font_file_reads = 0;  // 28-byte glyph reads from the file while drawing
};
extern FontStoreState font_store_state;
inline constexpr auto& font_path = font_store_state.font_path;
inline constexpr auto& font_file = font_store_state.font_file;
inline constexpr auto& resident_glyphs = font_store_state.resident_glyphs;
inline constexpr auto& glyph_buffer = font_store_state.glyph_buffer;
inline constexpr auto& font_file_reads = font_store_state.font_file_reads;  // for benchmarks, tests

extern const bool ram_font_build;

void load_font();
// Reads the resident glyphs again from the open font file (the RAM-font
// build; nothing otherwise): a host whose font file has grown whole after
// the start (the web page's) has the editor draw from it from then on.
void reread_resident_glyphs();
std::int32_t glyph_index(std::uint16_t jis_code);
void draw_glyph(std::uint16_t jis_code, std::int16_t x, std::int16_t y);
void close_font();
void reset_font_store();  // closes the file, forgets the resident glyphs; for tests

}  // namespace tav
