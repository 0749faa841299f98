// make_font14: writes the editor's font file FONT.14 from a 14-dot JIS X 0208
// bitmap font (a PCF, possibly gzipped, read through FreeType; its character
// codes are JIS codes, row byte high).
//
//   make_font14 OUT SHNMK14.pcf.gz
//
// FONT.14 is a headerless run of 28-byte records, glyph n at offset 28n: 14
// pixel lines of 16 pixels, two bytes a line, most significant bit leftmost.
// The glyphs follow JIS X 0208 in code order with the unassigned cells left
// out, in 18 ranges (below); each 14 x 14 glyph is centred in its 16-pixel
// record, with one blank column on either side, except that the horizontal
// strokes of the box-drawing pieces run on to both edges so that lines of
// them join up. Cells the font lacks stay blank. Writes to OUT.tmp and renames it, so a failed run
// leaves no short file.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/glyph_ranges.h"

namespace {

constexpr int glyph_size = 28;   // bytes per record
constexpr int glyph_lines = 14;  // pixel lines per record
constexpr int glyph_count = 6879;
static_assert(glyph_count * glyph_size == 192612);

// Range 16, the box-drawing pieces of row 8.
constexpr int first_box_glyph = 492;
constexpr int box_glyph_count = 32;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_font14 OUT FONT.pcf.gz\n");
        return 1;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[2], 0, &face)) {
        std::fprintf(stderr, "make_font14: %s: cannot load the font\n", argv[2]);
        return 1;
    }
    if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0)) {
        std::fprintf(stderr, "make_font14: %s: not a bitmap font\n", argv[2]);
        return 1;
    }
    // The font's line: ascent above the baseline, descent below, 14 in all.
    int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    int descent = static_cast<int>(-face->size->metrics.descender >> 6);
    if (ascent + descent != glyph_lines) {
        std::fprintf(stderr, "make_font14: %s: lines are %d pixels high, not %d\n", argv[2],
                     ascent + descent, glyph_lines);
        return 1;
    }
    // A JIS-indexed PCF has one charmap of no declared encoding, which FreeType
    // does not select by itself; its codes must be the JIS codes.
    if (face->num_charmaps < 1 || FT_Set_Charmap(face, face->charmaps[0]) ||
        FT_Get_Char_Index(face, 0x2422) == 0 || FT_Get_Char_Index(face, 0x3021) == 0) {
        std::fprintf(stderr, "make_font14: %s: no glyphs at the JIS codes of hiragana and kanji\n",
                     argv[2]);
        return 1;
    }

    std::vector<std::uint8_t> file(static_cast<std::size_t>(glyph_count) * glyph_size, 0);
    int absent = 0, clipped = 0;
    std::string absent_list;
    for (int n = 0; n < glyph_count; ++n) {
        std::uint16_t code = tav::jis_of_glyph(n);
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) {
            ++absent;
            if (absent <= 20) {
                char b[8];
                std::snprintf(b, sizeof b, " %04X", code);
                absent_list += b;
            }
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        std::uint8_t* record = &file[static_cast<std::size_t>(n) * glyph_size];
        // One blank column on the left: the glyph's origin is record column 1.
        int left = 1 + slot->bitmap_left, top = ascent - slot->bitmap_top;
        for (unsigned y = 0; y < bm.rows; ++y) {
            for (unsigned x = 0; x < bm.width; ++x) {
                if (!(bm.buffer[static_cast<long>(y) * bm.pitch + x / 8] & (0x80 >> (x % 8))))
                    continue;
                int cx = left + static_cast<int>(x), cy = top + static_cast<int>(y);
                if (cx < 1 || cx > 14 || cy < 0 || cy >= glyph_lines) {
                    ++clipped;
                    continue;
                }
                record[2 * cy + cx / 8] |= static_cast<std::uint8_t>(0x80 >> (cx % 8));
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Box-drawing pieces join their neighbours: a stroke that reaches the
    // side of the 14-pixel glyph is carried on into the blank side column.
    for (int n = first_box_glyph; n < first_box_glyph + box_glyph_count; ++n) {
        std::uint8_t* record = &file[static_cast<std::size_t>(n) * glyph_size];
        for (int y = 0; y < glyph_lines; ++y) {
            if (record[2 * y] & 0x40) record[2 * y] |= 0x80;
            if (record[2 * y + 1] & 0x02) record[2 * y + 1] |= 0x01;
        }
    }

    std::string tmp = std::string(argv[1]) + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
        std::fclose(out) != 0 || std::rename(tmp.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("make_font14: %d glyphs (%zu bytes), %d cells not in the font%s%s", glyph_count,
                file.size(), absent, absent ? ":" : "", absent_list.c_str());
    if (absent > 20) std::printf(" ...");
    if (clipped) std::printf(", %d pixels outside the 14 x 14 cell dropped", clipped);
    std::printf("\n");
    return 0;
}
