// Reading the mode-6 screen back into characters, for a host that shows it
// as text. Each 8-pixel cell of a row is matched against the 16 x 14 glyphs
// of the font file and the 8 x 8 set of the graphics library, the way the
// system draws them (the screen's geometry: row r covers pixel lines
// top_y + row_height r onwards; glyphs fill lines 0 to 13 of a row,
// half-width characters lines 4 to 11; cell k begins at pixel column 8k, so
// cell 0 is the left margin).
// The cursor mark, a vertical line over all 16 lines of a row, is found and
// masked off before the cell it covers is matched.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "hosts/shared/jis_unicode.h"
#include "platform/charset.h"
#include "platform/video_memory.h"
#include "screen/font_store.h"
#include "text/geometry.h"

namespace hosts {

// The screen's geometry and the font's record, as the system draws them.
constexpr int screen_columns =
    pc::screen_width / tav::half_width_advance;    // 8-pixel cells in a row
constexpr int screen_rows = tav::status_row + 1;   // eleven text rows and the status row
constexpr int first_row_line = tav::top_y;         // pixel line where row 0 begins
constexpr int row_lines = tav::row_height;         // pixel lines per row
constexpr int font_record_size = tav::glyph_size;  // bytes of one 16 x 14 glyph
static_assert(screen_columns == 80 && screen_rows == 12);

// The pixel line where screen row `row` begins.
constexpr int row_top(int row) {
    return first_row_line + row_lines * row;
}

enum class CellKind : std::uint8_t {
    blank,       // nothing drawn
    half,        // an 8 x 8 character; code is its byte
    full,        // left half of a 16 x 14 glyph; code is its JIS X 0208 code
    full_right,  // right half of the glyph in the cell before
    unknown      // drawn, but like no character of the font or the set
};

struct ScreenCell {
    CellKind kind = CellKind::blank;
    std::uint16_t code = 0;
    bool operator==(const ScreenCell&) const = default;
};
using ScreenRow = std::array<ScreenCell, screen_columns>;

struct CursorMark {
    bool shown = false;
    int row = 0;                              // screen row 0..11
    int x = 0;                                // pixel column of the line
    int cell() const { return (x + 1) / 8; }  // the cell the cursor stands on
};

using VideoMemory = std::array<std::uint8_t, pc::video_memory_size>;

// The font to match against: the records of a font file, copied (the
// first 65534 glyphs; the system draws fewer than 7000).
void set_reader_font(std::span<const std::uint8_t> records);
// Reads the whole of an open font file (from its start) into the reader.
// The records at the file's start may be held already (the editor's
// resident glyphs): when the file's first records are the same, the reader
// uses them where they are, and keeps no copy of the others either but
// reads each again from the file where it compares it (a pread, which
// leaves the stream where it was). `held`, and then the file, must stay
// while the reader is used.
bool load_reader_font(std::FILE* file, std::span<const std::uint8_t> held = {});
void set_reader_charset(const pc::Charset& charset);
// Gives the reader the font file the system has open and the graphics
// library's 8 x 8 set in use, for a host reading the running system's
// screen: at a wait for a key, when the system has read its resident
// glyphs too, which the reader then uses where they are. Only the first
// call loads them; later ones do nothing.
void load_reader_font_of_system();
// Loads them again, for a font file that has changed (and the system's
// resident glyphs read again from it).
void reload_reader_font_of_system();
int reader_glyph_count();

// The first cursor mark on the screen, and the first on one row.
CursorMark find_cursor_mark(const VideoMemory& video);
CursorMark find_cursor_mark_in_row(const VideoMemory& video, int row);
void read_screen_row(const VideoMemory& video, int row, const CursorMark& mark, ScreenRow& cells);

// A row as it was last read: its cells' pixels (the mark's column left
// out), where the mark stood on it (-1: not there) and its cells. Read
// again, only the cells from just before the first whose pixels changed,
// or where the mark came or went, are matched; the ones before it stay as
// they were read, which is what a whole reading gives. Not `valid`: read
// whole.
struct RowRead {
    std::array<std::uint64_t, screen_columns> top{};
    std::array<std::uint64_t, screen_columns> bottom{};
    int mark_x = -1;
    bool valid = false;
    ScreenRow cells{};
};
void read_screen_row_again(const VideoMemory& video, int row, const CursorMark& mark,
                           RowRead& read);

constexpr std::uint32_t end_of_line_symbol = 0x21B5;  // one cell wide in common terminals

// Unicode for a cell: full-width characters through JIS X 0208 (glibc's
// EUC-JP, tabled at build time), half-width katakana as U+FF61..U+FF9F,
// printable ASCII as itself, the end-of-line mark 0x11 as U+21B5; 0 for a
// cell with no such character (other control bytes, unknown cells, right
// halves). Here, so that a host asking for every cell of a row does not pay
// a call for each.
constexpr std::uint32_t unicode_of_cell(const ScreenCell& cell) {
    switch (cell.kind) {
        case CellKind::blank:
            return ' ';
        case CellKind::half:
            if (cell.code >= 0x20 && cell.code <= 0x7E) return cell.code;
            if (cell.code >= 0xA1 && cell.code <= 0xDF) return 0xFF61 + (cell.code - 0xA1U);
            if (cell.code == 0x11) return end_of_line_symbol;
            return 0;
        case CellKind::full: {
            int row = cell.code >> 8;
            int column = cell.code & 0xFF;
            if (row < 0x21 || row > 0x7E || column < 0x21 || column > 0x7E) return 0;
            return jis_unicode[static_cast<std::size_t>((row - 0x21) * 94 + column - 0x21)];
        }
        case CellKind::full_right:
        case CellKind::unknown:
            return 0;
    }
    return 0;
}

}  // namespace hosts
