// Matching the screen's cells against the font and the 8 x 8 set. The font
// is read once and indexed by a hash of each glyph's 28 bytes; the 8 x 8 set
// is searched in an order that prefers printable ASCII, then the end-of-line
// mark and half-width katakana, when two characters look alike. The one
// cell under the cursor mark lost a pixel column to the mark, so it is
// compared with that column left out of both sides.
#include "hosts/screen_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <vector>

#include "hosts/jis_unicode.h"
#include "screen/glyph_ranges.h"

namespace hosts {

namespace {

// ---- the font and the 8 x 8 set -------------------------------------------------

using GlyphBytes = std::array<std::uint8_t, font_record_size>;

// The glyphs by hash: open addressing, each slot a glyph number + 1 (0:
// empty). Glyphs go in by number, so of several equal ones the lowest is
// met first along a probe sequence.
struct GlyphTable {
    std::vector<std::uint16_t> slots;
    std::size_t mask = 0;
};
constexpr std::size_t most_glyphs = 0xFFFE;  // glyph numbers + 1 fit a slot

// The 8 x 8 set by pattern: the first byte value in order of preference
// whose rows equal the key (slot: byte value + 1, 0: empty).
constexpr std::size_t char_slots = 1024;
struct CharTable {
    std::array<std::uint64_t, char_slots> keys{};
    std::array<std::uint16_t, char_slots> values{};
};

struct Reader {
    std::vector<std::uint8_t> font;        // the font file's records
    std::vector<std::uint16_t> columns;    // columns_of each glyph
    GlyphTable index;                      // every non-blank glyph
    GlyphTable index_without_last_column;  // the same, hashed with column 15 clear
    // The glyphs whose left half is blank, which are all a cell with a blank
    // left half can be: a blank between words is looked up in these small
    // tables, not in the large ones.
    GlyphTable right_only;
    GlyphTable right_only_without_last_column;
    std::array<std::uint64_t, 256> chars{};      // the 8 x 8 set, rows packed top first
    std::array<std::uint8_t, 256> char_order{};  // byte values in order of preference
    CharTable by_pattern;                        // chars, exactly
    CharTable by_pattern_without_last_column;    // chars with column 7 clear
    bool have_charset = false;
};
Reader reader;

// A glyph's 28 bytes as three 8-byte words and a 4-byte one, each
// multiplied by its own odd constant, folded.
std::uint64_t hash_glyph(const std::uint8_t* bytes) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::uint64_t c = 0;
    std::uint32_t d = 0;
    std::memcpy(&a, bytes, 8);
    std::memcpy(&b, bytes + 8, 8);
    std::memcpy(&c, bytes + 16, 8);
    std::memcpy(&d, bytes + 24, 4);
    std::uint64_t h = a * 0x9E3779B97F4A7C15ULL ^ b * 0xC2B2AE3D27D4EB4FULL ^
                      c * 0x165667B19E3779F9ULL ^ d * 0xD6E8FEB86659FD93ULL;
    return h ^ h >> 31;
}

std::size_t hash_pattern(std::uint64_t p) {
    p ^= p >> 29;
    p *= 0xbf58476d1ce4e5b9ULL;
    p ^= p >> 32;
    return static_cast<std::size_t>(p);
}

const std::uint8_t* glyph_record(std::int32_t n) {
    return reader.font.data() + static_cast<std::size_t>(n) * font_record_size;
}

// A character's last pixel column is where the cursor mark stands when the
// cursor is just after it. Erasing the mark clears that column, and when
// the row is then drawn only from the cursor on (partial mode), the
// character keeps the cleared column: a cell that matches nothing as it is
// is therefore matched again with its last column left out.
constexpr std::uint8_t last_column = 0x01;

std::uint64_t column_bits(std::uint8_t byte_mask) {
    std::uint64_t m = 0;
    for (int j = 0; j < 8; ++j) m = m << 8 | byte_mask;
    return m;
}

void add_char(CharTable& table, std::uint64_t key, std::uint8_t c) {
    for (std::size_t i = hash_pattern(key);; ++i) {
        std::size_t slot = i & (char_slots - 1);
        if (table.values[slot] == 0) {
            table.keys[slot] = key;
            table.values[slot] = static_cast<std::uint16_t>(c + 1);
            return;
        }
        if (table.keys[slot] == key) return;  // an earlier character looks the same
    }
}

int find_char(const CharTable& table, std::uint64_t key) {
    for (std::size_t i = hash_pattern(key);; ++i) {
        std::size_t slot = i & (char_slots - 1);
        if (table.values[slot] == 0) return -1;
        if (table.keys[slot] == key) return table.values[slot] - 1;
    }
}

// The record of glyph n, with column 15 cleared when asked.
bool record_equals(std::int32_t n, const GlyphBytes& cell, bool without_last_column) {
    const std::uint8_t* g = glyph_record(n);
    for (std::size_t i = 0; i < cell.size(); ++i) {
        std::uint8_t want = g[i];
        if (without_last_column && i % 2 == 1) want &= static_cast<std::uint8_t>(~last_column);
        if (want != cell[i]) return false;
    }
    return true;
}

// The columns a glyph (or a cell) has pixels in: one bit a column, the most
// significant the leftmost. Equal glyphs have equal columns, also with some
// left out, so most glyphs are passed over without comparing their bytes.
std::uint16_t columns_of(const std::uint8_t* bytes) {
    unsigned left = 0;
    unsigned right = 0;
    for (std::size_t i = 0; i < font_record_size; i += 2) {
        left |= bytes[i];
        right |= bytes[i + 1];
    }
    return static_cast<std::uint16_t>(left << 8 | right);
}

// A glyph's hash with column 15 (bit 0 of every odd byte) cleared.
std::uint64_t hash_glyph_without_last_column(const std::uint8_t* bytes) {
    GlyphBytes cut{};
    std::memcpy(cut.data(), bytes, cut.size());
    for (std::size_t i = 1; i < cut.size(); i += 2)
        cut[i] &= static_cast<std::uint8_t>(~last_column);
    return hash_glyph(cut.data());
}

void make_table(GlyphTable& table, std::size_t entries) {
    std::size_t size = 16;
    while (size < 2 * entries) size *= 2;
    table.slots.assign(size, 0);
    table.mask = size - 1;
}

void insert(GlyphTable& table, std::uint64_t hash, std::size_t n) {
    auto i = static_cast<std::size_t>(hash);
    while (table.slots[i & table.mask] != 0) ++i;
    table.slots[i & table.mask] = static_cast<std::uint16_t>(n + 1);
}

// The columns and the four tables of the font the reader holds, in one
// pass over the glyphs (by number, so that of equal glyphs the lowest comes
// first along a probe sequence).
void index_font() {
    std::size_t count = reader.font.size() / font_record_size;
    reader.columns.resize(count);
    std::size_t right_only = 0;
    for (std::size_t n = 0; n < count; ++n) {
        reader.columns[n] = columns_of(glyph_record(static_cast<std::int32_t>(n)));
        right_only += reader.columns[n] != 0 && reader.columns[n] >> 8 == 0;
    }
    make_table(reader.index, count);
    make_table(reader.right_only, right_only);
    for (std::size_t n = 0; n < count; ++n) {
        if (reader.columns[n] == 0) continue;  // a blank glyph is no character to find
        std::uint64_t exact = hash_glyph(glyph_record(static_cast<std::int32_t>(n)));
        insert(reader.index, exact, n);
        if (reader.columns[n] >> 8 == 0) insert(reader.right_only, exact, n);
    }
    reader.index_without_last_column = {};
    reader.right_only_without_last_column = {};
}

// The tables with column 15 left out, made the first time a cell matches
// no glyph as it is (so that start-up does not pay for them).
void index_without_last_column() {
    if (!reader.index_without_last_column.slots.empty()) return;
    std::size_t count = reader.font.size() / font_record_size;
    make_table(reader.index_without_last_column, count);
    make_table(reader.right_only_without_last_column, reader.right_only.slots.size() / 2);
    for (std::size_t n = 0; n < count; ++n) {
        if (reader.columns[n] == 0) continue;
        std::uint64_t cut =
            hash_glyph_without_last_column(glyph_record(static_cast<std::int32_t>(n)));
        insert(reader.index_without_last_column, cut, n);
        if (reader.columns[n] >> 8 == 0) insert(reader.right_only_without_last_column, cut, n);
    }
}

std::int32_t find_in_index(const GlyphTable& table, const GlyphBytes& cell,
                           bool without_last_column) {
    if (table.slots.empty()) return -1;
    for (auto i = static_cast<std::size_t>(hash_glyph(cell.data()));; ++i) {
        std::int32_t entry = table.slots[i & table.mask];
        if (entry == 0) return -1;
        if (record_equals(entry - 1, cell, without_last_column)) return entry - 1;
    }
}

// ---- reading cells out of video memory --------------------------------------------

int row_top(int row) {
    return first_row_line + row_lines * row;
}

// One screen row as cells: each 8-pixel cell's 16 lines as two words,
// lines 0 to 7 and 8 to 15, the upper line in the higher byte, with the
// cursor mark's column cleared.
struct RowPixels {
    std::array<std::uint64_t, screen_columns + 1> top{};  // one spare cell, blank
    std::array<std::uint64_t, screen_columns + 1> bottom{};
    int mark_x = -1;  // or -1
    std::uint8_t line(int k, int j) const {
        const auto& half = j < 8 ? top : bottom;
        return static_cast<std::uint8_t>(half[static_cast<std::size_t>(k)] >> (56 - 8 * (j % 8)));
    }
};

#if defined(__SSE2__)
// Eight lines of 16 cells turned into 16 cell words: byte j of line j's
// cells goes to bits 56 - 8j of each word. Three rounds of interleaving
// (bytes, then pairs, then fours, the last line first) put the lines of a
// cell side by side, the first line in the most significant byte.
void gather_eight_lines(const std::array<const std::uint8_t*, 8>& lines, std::size_t k,
                        std::uint64_t* words) {
    __m128i x[8];  // a plain array: std::array drops the vector type's attributes
    for (std::size_t j = 0; j < 8; ++j)
        x[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[j] + k));
    const __m128i b0 = _mm_unpacklo_epi8(x[7], x[6]);
    const __m128i b1 = _mm_unpackhi_epi8(x[7], x[6]);
    const __m128i b2 = _mm_unpacklo_epi8(x[5], x[4]);
    const __m128i b3 = _mm_unpackhi_epi8(x[5], x[4]);
    const __m128i b4 = _mm_unpacklo_epi8(x[3], x[2]);
    const __m128i b5 = _mm_unpackhi_epi8(x[3], x[2]);
    const __m128i b6 = _mm_unpacklo_epi8(x[1], x[0]);
    const __m128i b7 = _mm_unpackhi_epi8(x[1], x[0]);
    const __m128i p0 = _mm_unpacklo_epi16(b0, b2);  // cells 0..3, lines 7..4
    const __m128i p1 = _mm_unpackhi_epi16(b0, b2);  // cells 4..7
    const __m128i p2 = _mm_unpacklo_epi16(b1, b3);  // cells 8..11
    const __m128i p3 = _mm_unpackhi_epi16(b1, b3);  // cells 12..15
    const __m128i q0 = _mm_unpacklo_epi16(b4, b6);  // the same, lines 3..0
    const __m128i q1 = _mm_unpackhi_epi16(b4, b6);
    const __m128i q2 = _mm_unpacklo_epi16(b5, b7);
    const __m128i q3 = _mm_unpackhi_epi16(b5, b7);
    const __m128i out[8] = {
        _mm_unpacklo_epi32(p0, q0), _mm_unpackhi_epi32(p0, q0), _mm_unpacklo_epi32(p1, q1),
        _mm_unpackhi_epi32(p1, q1), _mm_unpacklo_epi32(p2, q2), _mm_unpackhi_epi32(p2, q2),
        _mm_unpacklo_epi32(p3, q3), _mm_unpackhi_epi32(p3, q3),
    };
    for (std::size_t n = 0; n < 8; ++n)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(words + 2 * n), out[n]);
}
#endif

void gather_row(const VideoMemory& video, int row, int mark_x, RowPixels& pixels) {
    int y_row = row_top(row);
#if defined(__SSE2__)
    static_assert(screen_columns % 16 == 0);
    for (int half_row = 0; half_row < 2; ++half_row) {
        std::array<const std::uint8_t*, 8> lines{};
        for (int j = 0; j < 8; ++j)
            lines[static_cast<std::size_t>(j)] =
                &video[pc::video_offset(0, y_row + 8 * half_row + j)];
        std::uint64_t* words = half_row == 0 ? pixels.top.data() : pixels.bottom.data();
        for (std::size_t k = 0; k < screen_columns; k += 16)
            gather_eight_lines(lines, k, words + k);
    }
#else
    for (int j = 0; j < row_lines; ++j) {
        const std::uint8_t* line = &video[pc::video_offset(0, y_row + j)];
        auto& half = j < 8 ? pixels.top : pixels.bottom;
        const int shift = 56 - 8 * (j % 8);
        for (std::size_t k = 0; k < screen_columns; ++k) half[k] |= std::uint64_t{line[k]} << shift;
    }
#endif
    pixels.mark_x = mark_x;
    if (mark_x >= 0) {
        auto k = static_cast<std::size_t>(mark_x / 8);
        std::uint64_t bit = column_bits(static_cast<std::uint8_t>(0x80 >> (mark_x % 8)));
        pixels.top[k] &= ~bit;
        pixels.bottom[k] &= ~bit;
    }
}

bool cell_blank(const RowPixels& pixels, int k) {
    auto i = static_cast<std::size_t>(k);
    return (pixels.top[i] | pixels.bottom[i]) == 0;
}

// The mark's column within the cell at 8k (0 to 7), or -1.
int mark_in_cell(const RowPixels& pixels, int k) {
    return pixels.mark_x >= 8 * k && pixels.mark_x < 8 * k + 8 ? pixels.mark_x - 8 * k : -1;
}

// The half-width character in cell k, or -1. Lines 0 to 3 and 12 to 15 of
// the row must be empty: a half-width character fills only 4 to 11.
int match_half(const RowPixels& pixels, int k) {
    if (!reader.have_charset) return -1;
    auto i = static_cast<std::size_t>(k);
    const std::uint64_t top = pixels.top[i];
    const std::uint64_t bottom = pixels.bottom[i];
    if ((top >> 32 | (bottom & 0xFFFFFFFF)) != 0) return -1;
    const std::uint64_t cell = top << 32 | bottom >> 32;  // lines 4 to 11
    int mark = mark_in_cell(pixels, k);
    if (mark < 0) {
        int found = find_char(reader.by_pattern, cell);
        if (found >= 0) return found;
        return find_char(reader.by_pattern_without_last_column, cell & ~column_bits(last_column));
    }
    // The mark hides a column: compare with it left out (one cell on the screen).
    std::uint64_t keep = ~column_bits(static_cast<std::uint8_t>(0x80 >> mark));
    for (std::uint64_t mask : {keep, keep & ~column_bits(last_column)}) {
        for (std::uint8_t ch : reader.char_order) {
            if ((reader.chars[ch] & mask) == (cell & mask)) return ch;
        }
    }
    return -1;
}

// The first glyph that equals the cell where `keep` (one bit a column,
// the most significant the leftmost) is set.
std::int32_t scan_glyphs(const GlyphBytes& cell, std::uint16_t keep) {
    auto left = static_cast<std::uint8_t>(keep >> 8);
    auto right = static_cast<std::uint8_t>(keep & 0xFF);
    const unsigned want = columns_of(cell.data()) & keep;
    int count = reader_glyph_count();
    for (std::int32_t n = 0; n < count; ++n) {
        if ((reader.columns[static_cast<std::size_t>(n)] & keep) != want) continue;
        const std::uint8_t* g = glyph_record(n);
        bool same = true;
        for (std::size_t i = 0; i < cell.size() && same; ++i) {
            std::uint8_t mask = i % 2 == 0 ? left : right;
            same = (g[i] & mask) == (cell[i] & mask);
        }
        if (same) return n;
    }
    return -1;
}

// The glyph number of the 16 x 14 glyph in cells k and k + 1, or -1.
std::int32_t match_full(const RowPixels& pixels, int k) {
    if (k + 2 > screen_columns || reader.font.empty()) return -1;
    auto i = static_cast<std::size_t>(k);
    if (((pixels.bottom[i] | pixels.bottom[i + 1]) & 0xFFFF) != 0) return -1;  // lines 14, 15
    GlyphBytes cell{};
    int left = 0;
    int any = 0;
    for (int j = 0; j < 14; ++j) {
        std::uint8_t l = pixels.line(k, j);
        std::uint8_t r = pixels.line(k + 1, j);
        cell[static_cast<std::size_t>(2 * j)] = l;
        cell[static_cast<std::size_t>(2 * j + 1)] = r;
        left |= l;
        any |= l | r;
    }
    if (any == 0) return -1;
    int mark = pixels.mark_x - 8 * k;
    if (pixels.mark_x >= 0 && mark >= 0 && mark < 16) {
        // The mark hides one column: compare every glyph with it left out
        // (there is one such cell on the screen).
        auto keep = static_cast<std::uint16_t>(~(0x8000 >> mark));
        std::int32_t n = scan_glyphs(cell, keep);
        return n >= 0 ? n : scan_glyphs(cell, static_cast<std::uint16_t>(keep & ~last_column));
    }
    const bool blank_left = left == 0;
    std::int32_t n = find_in_index(blank_left ? reader.right_only : reader.index, cell, false);
    if (n >= 0) return n;
    for (std::size_t b = 1; b < cell.size(); b += 2)
        cell[b] &= static_cast<std::uint8_t>(~last_column);
    index_without_last_column();
    return find_in_index(
        blank_left ? reader.right_only_without_last_column : reader.index_without_last_column, cell,
        true);
}

// ---- Unicode ----------------------------------------------------------------------

}  // namespace

void set_reader_font(std::span<const std::uint8_t> records) {
    std::size_t count = std::min(records.size() / font_record_size, most_glyphs);
    reader.font.assign(records.begin(),
                       records.begin() + static_cast<std::ptrdiff_t>(count * font_record_size));
    index_font();
}

// Reads the file into one buffer of its size (the records the reader keeps
// are taken from it without a second copy).
bool load_reader_font(std::FILE* file) {
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return false;
    long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
    std::size_t wanted = std::min(static_cast<std::size_t>(size), most_glyphs * font_record_size);
    std::vector<std::uint8_t> bytes(wanted);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    bytes.resize(bytes.size() / font_record_size * font_record_size);
    bool read_some = !bytes.empty();
    reader.font = std::move(bytes);
    index_font();
    return read_some;
}

void set_reader_charset(const pc::Charset& charset) {
    for (int c = 0; c < 256; ++c) {
        std::uint64_t cell = 0;
        for (int j = 0; j < 8; ++j) cell = cell << 8 | charset[static_cast<std::size_t>(c * 8 + j)];
        reader.chars[static_cast<std::size_t>(c)] = cell;
    }
    // Printable ASCII first, then the end-of-line mark, the katakana and the rest.
    std::size_t i = 0;
    for (int c = 0x20; c <= 0x7E; ++c) reader.char_order[i++] = static_cast<std::uint8_t>(c);
    reader.char_order[i++] = 0x11;
    for (int c = 0xA1; c <= 0xDF; ++c) reader.char_order[i++] = static_cast<std::uint8_t>(c);
    for (int c = 0; c < 256; ++c) {
        bool placed = (c >= 0x20 && c <= 0x7E) || c == 0x11 || (c >= 0xA1 && c <= 0xDF);
        if (!placed) reader.char_order[i++] = static_cast<std::uint8_t>(c);
    }
    reader.by_pattern = {};
    reader.by_pattern_without_last_column = {};
    for (std::uint8_t c : reader.char_order) {
        std::uint64_t rows = reader.chars[c];
        add_char(reader.by_pattern, rows, c);
        add_char(reader.by_pattern_without_last_column, rows & ~column_bits(last_column), c);
    }
    reader.have_charset = true;
}

int reader_glyph_count() {
    return static_cast<int>(reader.font.size() / font_record_size);
}

std::uint16_t jis_of_glyph(std::int32_t n) {
    if (n < 0) return 0;
    const tav::GlyphRange* range = &tav::glyph_ranges[0];
    for (const tav::GlyphRange& r : tav::glyph_ranges) {
        if (r.first_glyph <= n) range = &r;
    }
    int index = (range->first_code & 0xFF) - 0x21 + (n - range->first_glyph);
    int row = (range->first_code >> 8) + index / 94;
    if (row > 0x7E) return 0;
    return static_cast<std::uint16_t>(row << 8 | (0x21 + index % 94));
}

CursorMark find_cursor_mark(const VideoMemory& video) {
    for (int row = 0; row < screen_rows; ++row) {
        int y = row_top(row);
        // Lines 14 and 15 of a row hold nothing but the mark.
        const std::uint8_t* bottom = &video[pc::video_offset(0, y + row_lines - 1)];
        for (int k = 0; k < screen_columns; ++k) {
            std::uint8_t column = bottom[k];
            for (int j = row_lines - 2; j >= 0 && column != 0; --j)
                column &= video[pc::video_offset(8 * k, y + j)];
            if (column == 0) continue;
            int bit = 7;
            while ((column >> bit & 1) == 0) --bit;
            return {true, row, 8 * k + 7 - bit};
        }
    }
    return {};
}

void read_screen_row(const VideoMemory& video, int row, const CursorMark& mark, ScreenRow& cells) {
    RowPixels pixels;
    gather_row(video, row, mark.shown && mark.row == row ? mark.x : -1, pixels);
    // Each cell's blankness and half-width match, worked out once: the
    // decision for a cell looks at the next one too.
    std::array<bool, screen_columns + 1> blank{};
    std::array<std::int16_t, screen_columns + 1> half{};
    for (int k = 0; k < screen_columns; ++k) {
        auto i = static_cast<std::size_t>(k);
        blank[i] = cell_blank(pixels, k);
        half[i] = static_cast<std::int16_t>(blank[i] ? -1 : match_half(pixels, k));
    }
    blank[screen_columns] = true;
    half[screen_columns] = -1;
    int k = 0;
    while (k < screen_columns) {
        auto i = static_cast<std::size_t>(k);
        auto put_full = [&](std::int32_t glyph) {
            cells[i] = {CellKind::full, jis_of_glyph(glyph)};
            cells[i + 1] = {CellKind::full_right, 0};
            k += 2;
        };
        if (blank[i]) {
            // The blank left half of a glyph drawn here, or an empty cell.
            std::int32_t glyph = blank[i + 1] ? -1 : match_full(pixels, k);
            if (glyph >= 0) {
                put_full(glyph);
            } else {
                cells[i] = {CellKind::blank, 0};
                ++k;
            }
            continue;
        }
        // Two half-width characters side by side are taken as such even if
        // some glyph looks the same as the pair.
        bool next_half = k + 1 >= screen_columns || blank[i + 1] || half[i + 1] >= 0;
        if (half[i] >= 0 && next_half) {
            cells[i] = {CellKind::half, static_cast<std::uint16_t>(half[i])};
            ++k;
            continue;
        }
        std::int32_t glyph = k + 1 < screen_columns ? match_full(pixels, k) : -1;
        if (glyph >= 0) {
            put_full(glyph);
        } else if (half[i] >= 0) {
            cells[i] = {CellKind::half, static_cast<std::uint16_t>(half[i])};
            ++k;
        } else {
            cells[i] = {CellKind::unknown, 0};
            ++k;
        }
    }
}

std::uint32_t unicode_of_cell(const ScreenCell& cell) {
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
