// FontStore: opening FONT.14, the glyph number of a JIS X 0208 code, and
// drawing a 16 x 14 glyph straight into CGA video memory. The build picks
// the store with TAV_RAM_FONT: 1 keeps glyphs 0..3488 resident, 0 reads
// every glyph from the file when it is drawn. Where on the screen a glyph
// goes is row drawing's business.
#include "screen/font_store.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/far_memory.h"
#include "platform/process.h"
#include "platform/video_memory.h"

#ifndef TAV_RAM_FONT
#error "TAV_RAM_FONT must be 1 (RAM-font build) or 0 (disk-font build)"
#endif

namespace tav {

constexpr std::int32_t resident_block_size = resident_glyph_count * glyph_size;  // bytes
static_assert(resident_block_size == 97692, "3489 resident glyphs of 28 bytes");
static_assert(glyph_size == 28, "14 lines of 16 pixels");
static_assert(2 + std::string_view(font_file_path).size() < std::tuple_size_v<FontPath>,
              "a drive, the path and its zero fit");

FontStoreState font_store_state;  // font_path, font_file, the glyphs, the counter (font_store.h)
const bool ram_font_build = TAV_RAM_FONT;

namespace {

// Reads `count` records from glyph `first` on into `into`; gives the
// records read whole. Every read of FONT.14 comes here and seeks first, so
// that none depends on where the stream was left: the terminal host's
// screen reader reads the same stream.
std::size_t read_glyph_records(std::int32_t first, std::uint8_t* into, std::size_t count) {
    const long at = static_cast<long>(first) * glyph_size;
    if (std::fseek(font_file, at, SEEK_SET) != 0) return 0;
    assert(std::ftell(font_file) == at);
    return std::fread(into, glyph_size, count, font_file);
}

// Reads glyph n from the file into glyph_buffer; false when the file does
// not hold all 28 bytes of it.
bool read_glyph_from_file(std::int32_t n) {
    ++font_file_reads;
    return read_glyph_records(n, glyph_buffer.data(), 1) == 1;
}

}  // namespace

void load_font() {
    font_file = pc::dos_open(font_path.data(), "rb");
    if (font_file == nullptr) {
        FontPath fallback{};
        pc::path_on_drive(fallback.data(), fallback.size(), "c:", font_file_path);
        font_file = pc::dos_open(fallback.data(), "rb");
    }
    if (font_file == nullptr) {
        pc::console_printf("ERROR --- cannot open FONT.14 !!\n");
        pc::end_process(255);
    }
    if (!ram_font_build) return;
    if (resident_glyphs == pc::no_far_block) {
        resident_glyphs = pc::allocate_far(resident_block_size);
        if (resident_glyphs == pc::no_far_block) {
            pc::console_printf("ERROR --- cannnot allocate RAMFONT \n");
            pc::end_process(0);
        }
    }
    reread_resident_glyphs();
}

void reread_resident_glyphs() {
    if (font_file == nullptr || resident_glyphs == pc::no_far_block) return;
    // The glyphs go to the block a batch at a time through `batch`. A
    // shorter file leaves the glyphs it does not hold blank; a record the
    // file holds only in part is blank too, as the disk-font build leaves it.
    constexpr std::int32_t batch_glyphs = 32;
    std::array<std::uint8_t, batch_glyphs * glyph_size> batch{};
    for (std::int32_t first = 0; first < resident_glyph_count; first += batch_glyphs) {
        const std::int32_t left = resident_glyph_count - first;
        const std::int32_t count = left < batch_glyphs ? left : batch_glyphs;
        const std::size_t bytes = static_cast<std::size_t>(count * glyph_size);
        const std::size_t read =
            read_glyph_records(first, batch.data(), static_cast<std::size_t>(count));
        std::memset(batch.data() + read * glyph_size, 0, bytes - read * glyph_size);
        pc::copy_to_far(resident_glyphs, static_cast<std::uint32_t>(first * glyph_size),
                        batch.data(), bytes);
    }
}

namespace {

// For each row of JIS X 0208's 94 x 94 grid, the last glyph range that
// starts at or before the row's first cell, found once when the program is
// built: glyph_index walks on from it through the few ranges that start
// inside the row (a table of every cell would take 17 KB of the data the
// real PC keeps in one 64 KB segment).
constexpr int grid_side = cells_per_row;  // rows and cells of JIS X 0208
using RowRanges = std::array<std::uint8_t, grid_side>;
constexpr RowRanges make_row_ranges() {
    RowRanges rows{};
    for (int h = 0x21; h <= 0x7E; ++h) {
        std::uint8_t r = 0;
        while (r + 1u < glyph_ranges.size() && glyph_ranges[r + 1].first_code <= (h << 8 | 0x21))
            ++r;
        rows[static_cast<std::size_t>(h - 0x21)] = r;
    }
    return rows;
}
constexpr RowRanges row_ranges = make_row_ranges();

// Puts the glyph in glyph_buffer into video memory at `offset`.
void blit_glyph(std::uint16_t offset) {
    // Even glyph lines go to the even bank, odd ones to the odd bank, two
    // bytes each; nothing lands outside video memory.
    pc::put_cell(offset, glyph_buffer.data(), 2, glyph_size / 2);
}

}  // namespace

std::int32_t glyph_index(std::uint16_t jis_code) {
    const std::int32_t h = jis_code >> 8;
    const std::int32_t l = jis_code & 0xFF;
    if (l < 0x21 || l > 0x7E) return no_glyph;
    // Below the first cell of row 1 there is nothing to number.
    if (jis_code < glyph_ranges[0].first_code) return no_glyph;
    // Codes of JIS X 0208's grid start from their row's range; higher rows (which
    // Shift-JIS lead bytes up to 0xFC reach) continue the last range.
    if (h > 0x7E) return glyph_of_jis(jis_code);
    std::size_t r = row_ranges[static_cast<std::size_t>(h - 0x21)];
    while (r + 1 < glyph_ranges.size() && glyph_ranges[r + 1].first_code <= jis_code) ++r;
    const GlyphRange& range = glyph_ranges[r];
    return range.first_glyph + (h - (range.first_code >> 8)) * cells_per_row +
           (l - (range.first_code & 0xFF));
}

namespace {

// 〓, the mark Japanese text puts for a character it cannot show: what a
// code the font has no glyph for shows (the codes Windows adds to
// Shift-JIS, from lead bytes 0xED, 0xEE and 0xFA to 0xFC, lie beyond it).
constexpr std::uint16_t stand_in_code = 0x222E;

// Row 13, empty in JIS X 0208, holds NEC's signs in Windows' Shift-JIS
// (①, Ⅰ, ㈱ …, lead byte 0x87); the glyphs its cells number are kanji of
// later rows, so its codes show the stand-in rather than a wrong kanji.
constexpr bool is_nec_sign_row(std::uint16_t jis_code) {
    return (jis_code >> 8) == 0x2D;
}

// Glyph n into glyph_buffer, from memory or the file; false when the file
// does not hold it.
bool fetch_glyph(std::int32_t n) {
    if (ram_font_build && n < resident_glyph_count) {
        pc::copy_from_far(resident_glyphs, static_cast<std::uint32_t>(n * glyph_size),
                          glyph_buffer.data(), glyph_size);
        return true;
    }
    return read_glyph_from_file(n);
}

}  // namespace

void draw_glyph(std::uint16_t jis_code, std::int16_t x, std::int16_t y) {
    const std::int32_t n = glyph_index(is_nec_sign_row(jis_code) ? stand_in_code : jis_code);
    if (n == no_glyph) return;
    if (!fetch_glyph(n)) {
        // Beyond the end of the file. Below the second-level kanji the cell
        // stays as the row blanking left it, as a short file's resident
        // glyphs are blank in the RAM-font build; from them on, the stand-in
        // shows that something stands there. Both builds draw the same.
        if (n < resident_glyph_count || !fetch_glyph(glyph_index(stand_in_code))) return;
    }
    // The glyph's first line is in the even bank: the line at or above y.
    blit_glyph(static_cast<std::uint16_t>(pc::video_offset(x, y & ~1)));
}

void close_font() {
    if (font_file != nullptr) std::fclose(font_file);
    font_file = nullptr;
}

void reset_font_store() {
    close_font();
    pc::free_far(resident_glyphs);
    font_store_state = {};
}

}  // namespace tav
