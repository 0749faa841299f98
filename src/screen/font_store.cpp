// scaffolding: replaced by the real implementation
#include "screen/font_store.h"
namespace tav {
const std::array<GlyphRange, 18> glyph_ranges{};
std::FILE* font_file = nullptr;
std::uint8_t* resident_glyphs = nullptr;
std::array<std::uint8_t, 28> glyph_buffer{};
const bool ram_font_build = TAV_RAM_FONT;
std::uint32_t font_file_reads = 0;
void load_font() {}
std::int32_t glyph_index(std::uint16_t) { return no_glyph; }
void draw_glyph(std::uint16_t, std::int16_t, std::int16_t) {}
void blit_glyph(std::uint16_t) {}
void close_font() {}
void reset_font_store() {}
}
