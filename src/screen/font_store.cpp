// FontStore: opening FONT.14, the glyph number of a JIS X 0208 code, and
// drawing a 16 x 14 glyph straight into CGA video memory. The build picks
// the store with TAV_RAM_FONT: 1 keeps glyphs 0..3488 resident, 0 reads
// every glyph from the file when it is drawn. Where on the screen a glyph
// goes is row drawing's business.
#include "screen/font_store.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/host_link.h"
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
    if (resident_glyphs == nullptr) {
        resident_glyphs = static_cast<std::uint8_t*>(std::calloc(resident_block_size, 1));
        if (resident_glyphs == nullptr) {
            pc::console_printf("ERROR --- cannnot allocate RAMFONT \n");
            pc::end_process(0);
        }
    } else {
        std::memset(resident_glyphs, 0, resident_block_size);
    }
    // A shorter file leaves the glyphs it does not hold blank. A record the
    // file holds only in part is blank too, as the disk-font build leaves
    // it: fread may have stored the part it got.
    std::size_t read = read_glyph_records(0, resident_glyphs, resident_glyph_count);
    if (read < static_cast<std::size_t>(resident_glyph_count)) {
        std::memset(resident_glyphs + read * glyph_size, 0, glyph_size);
    }
}

namespace {

// The range walk of glyph_of_jis for a code on the 94 x 94 grid, done once
// when the program is built: every cell's glyph number, unassigned cells
// included (they number as the walk numbers them).
constexpr int grid_side = cells_per_row;  // rows and cells of JIS X 0208
using GlyphGrid = std::array<std::int16_t, grid_side * grid_side>;
// The grid's index of row byte h, cell byte l (both 0x21 to 0x7E).
constexpr std::size_t grid_cell(std::int32_t h, std::int32_t l) {
    return static_cast<std::size_t>((h - 0x21) * grid_side + (l - 0x21));
}
constexpr GlyphGrid make_glyph_grid() {
    GlyphGrid grid{};
    for (int h = 0x21; h <= 0x7E; ++h) {
        for (int l = 0x21; l <= 0x7E; ++l) {
            grid[grid_cell(h, l)] =
                static_cast<std::int16_t>(glyph_of_jis(static_cast<std::uint16_t>(h << 8 | l)));
        }
    }
    return grid;
}
constexpr GlyphGrid glyph_grid = make_glyph_grid();

}  // namespace

std::int32_t glyph_index(std::uint16_t jis_code) {
    const std::int32_t h = jis_code >> 8;
    const std::int32_t l = jis_code & 0xFF;
    if (l < 0x21 || l > 0x7E) return no_glyph;
    // Below the first cell of row 1 there is nothing to number.
    if (jis_code < glyph_ranges[0].first_code) return no_glyph;
    // Codes of JIS X 0208's grid come from the table; higher rows (which
    // Shift-JIS lead bytes up to 0xFC reach) continue the last range.
    if (h <= 0x7E) return glyph_grid[grid_cell(h, l)];
    return glyph_of_jis(jis_code);
}

void draw_glyph(std::uint16_t jis_code, std::int16_t x, std::int16_t y) {
    const std::int32_t n = glyph_index(jis_code);
    if (n == no_glyph) return;
    if (ram_font_build && n < resident_glyph_count) {
        std::memcpy(glyph_buffer.data(), resident_glyphs + n * glyph_size, glyph_size);
    } else if (!read_glyph_from_file(n)) {
        // Beyond the end of the file: the cell stays as the row blanking
        // left it, as for a code without a glyph.
        return;
    }
    // The glyph's first line is in the even bank: the line at or above y.
    blit_glyph(static_cast<std::uint16_t>(pc::video_offset(x, y & ~1)));
}

void blit_glyph(std::uint16_t offset) {
    // Even glyph lines go to the even bank, odd ones to the odd bank, two
    // bytes each; nothing lands outside video memory.
    constexpr std::size_t last_line = pc::odd_bank_offset + pc::bytes_per_line * 6;
    if (offset + last_line + 1 < pc::video_memory_size) {
        // The whole glyph lies inside: no check per line.
        std::uint8_t* even = pc::video_memory.data() + offset;
        std::uint8_t* odd = even + pc::odd_bank_offset;
        for (std::size_t i = 0; i < 7; ++i) {
            even[pc::bytes_per_line * i] = glyph_buffer[4 * i];
            even[pc::bytes_per_line * i + 1] = glyph_buffer[4 * i + 1];
            odd[pc::bytes_per_line * i] = glyph_buffer[4 * i + 2];
            odd[pc::bytes_per_line * i + 1] = glyph_buffer[4 * i + 3];
        }
        return;
    }
    for (std::size_t i = 0; i < 7; ++i) {
        const std::size_t even = offset + pc::bytes_per_line * i;
        const std::size_t odd = pc::odd_bank_offset + even;
        if (odd + 1 >= pc::video_memory_size) return;
        pc::video_memory[even] = glyph_buffer[4 * i];
        pc::video_memory[even + 1] = glyph_buffer[4 * i + 1];
        pc::video_memory[odd] = glyph_buffer[4 * i + 2];
        pc::video_memory[odd + 1] = glyph_buffer[4 * i + 3];
    }
}

void close_font() {
    if (font_file != nullptr) std::fclose(font_file);
    font_file = nullptr;
}

void reset_font_store() {
    close_font();
    std::free(resident_glyphs);
    font_store_state = {};
}

}  // namespace tav
