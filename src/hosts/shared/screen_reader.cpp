// Matching the screen's cells against the font and the 8 x 8 set. A row's
// cells are gathered as words of eight pixel lines each, and the font is
// held in the same form, so that a glyph is hashed and compared as the four
// words of the two cells it covers. The 8 x 8 set is searched in an order
// that prefers printable ASCII, then the end-of-line mark and half-width
// katakana, when two characters look alike. The one cell under the cursor
// mark lost a pixel column to the mark, so it is compared with that column
// left out of both sides.
#include "hosts/shared/screen_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "screen/font_store.h"
#include "screen/glyph_ranges.h"

namespace hosts {

namespace {

// ---- the font and the 8 x 8 set -------------------------------------------------

// A glyph as the two cells it covers on the screen: for the left cell and
// then the right one, lines 0 to 7 and lines 8 to 15 as a word each, the
// upper line in the higher byte, bit 7 of a byte the leftmost pixel (lines
// 14 and 15 are blank). A row's cells are gathered in the same form.
using GlyphWords = std::array<std::uint64_t, 4>;
constexpr std::uint16_t all_columns = 0xFFFF;  // one bit a column, the leftmost highest

// Glyphs by hash: open addressing, each slot a glyph number + 1 (0: empty),
// the glyphs hashed and compared on the columns of `keep` only. Glyphs go
// in by number, so of several that look the same the lowest is met first
// along a probe sequence.
struct GlyphTable {
    std::vector<std::uint16_t> slots;
    std::size_t mask = 0;
    unsigned shift = 0;  // a hash's slot is its top bits (set with the slots)
    GlyphWords keep{};   // the columns compared, as a mask of each word
};
constexpr std::size_t most_glyphs = 0xFFFE;  // glyph numbers + 1 fit a slot

// The 8 x 8 set by pattern: the first byte value in order of preference
// whose rows equal the key (slot: byte value + 1, 0: empty).
constexpr std::size_t char_slots = 1024;
struct CharTable {
    std::array<std::uint64_t, char_slots> keys{};
    std::array<std::uint16_t, char_slots> values{};
};

// A set of column masks of a cell (8 bits), one bit each.
using ColumnSet = std::array<std::uint64_t, 4>;

void add_to(ColumnSet& set, std::uint8_t columns) {
    set[columns >> 6] |= std::uint64_t{1} << (columns & 63);
}
bool has(const ColumnSet& set, std::uint8_t columns) {
    return (set[columns >> 6] >> (columns & 63) & 1) != 0;
}

// Glyphs compared without the column of a mark that stands in a left cell
// (column 7), and then also without column 15.
struct MarkTables {
    GlyphTable without_mark_column;
    GlyphTable without_both;
};

// Columns 7 and 15 are the two a mark or an erased mark can change in a
// cell pair: the index hashes every glyph without them, so that one table
// finds a pair compared exactly, without column 15, without column 7 or
// without both.
constexpr std::uint16_t without_marked_columns = 0xFEFE;

struct Reader {
    // The font file's records: the first `shared_count` where the editor
    // holds them already (its resident glyphs), the others a copy, or, where
    // the editor holds some, read again from `file` where one is compared
    // (the index's tags pass over nearly every other glyph without it).
    const std::uint8_t* shared = nullptr;
    std::size_t shared_count = 0;
    std::vector<std::uint8_t> own;
    std::FILE* file = nullptr;
    std::size_t file_record = SIZE_MAX;  // the glyph in `from_file`
    std::array<std::uint8_t, font_record_size> from_file{};
    std::size_t glyph_count = 0;
    std::vector<std::uint16_t> columns;  // columns_of each glyph
    GlyphTable index;                    // every glyph, without_marked_columns
    // For each slot of the index, eight more bits of its glyph's hash, so
    // that a probe compares only the glyphs whose bits agree.
    std::vector<std::uint8_t> index_tags;
    // The glyphs with nothing in their left half but perhaps column 7, in
    // order: the few the tables below are made of.
    std::vector<std::uint16_t> right_only_glyphs;
    // The glyphs whose left half is blank, which are all a cell with a blank
    // left half can be: a blank between words is looked up in these small
    // tables, not in the large ones.
    GlyphTable right_only;
    GlyphTable right_only_without_last_column;
    // The columns of those glyphs' right halves, as they are and without
    // column 15 (one bit a value): a cell whose right half has pixels in
    // other columns is none of them.
    ColumnSet right_only_columns{};
    ColumnSet right_only_columns_without_last{};
    // The few glyphs with nothing in their left half but column 7, compared
    // without column 7, and without columns 7 and 15: all that a blank
    // left cell with the mark in it can be (the mark over the blank before
    // a word; the mark stands in the last column of a cell).
    MarkTables under_mark_right_only;
    std::array<std::uint64_t, 256> chars{};      // the 8 x 8 set, rows packed top first
    std::array<std::uint8_t, 256> char_order{};  // byte values in order of preference
    CharTable by_pattern;                        // chars, exactly
    CharTable by_pattern_without_last_column;    // chars with column 7 clear
    bool have_charset = false;
    bool given_system_font = false;  // load_reader_font_of_system has run
    // What the last cells with a blank left half matched, by their right
    // half: the cells after the blank between two words, read again on
    // every row they are on, are looked up here first.
    struct RightOnlyMatch {
        std::uint64_t top = 0;
        std::uint64_t bottom = 0;
        std::int32_t glyph = -1;
        bool known = false;
    };
    std::array<RightOnlyMatch, 64> right_only_matches{};
};
Reader reader;

// A character's last pixel column is where the cursor mark stands when the
// cursor is just after it. Erasing the mark clears that column, and when
// the row is then drawn only from the cursor on (partial mode), the
// character keeps the cleared column: a cell that matches nothing as it is
// is therefore matched again with its last column left out.
constexpr std::uint8_t last_column = 0x01;
constexpr std::uint16_t last_glyph_column = 0x0001;      // column 15 of a glyph
constexpr std::uint16_t last_left_half_column = 0x0100;  // column 7 of a glyph

// A byte's columns on all eight lines of a word.
constexpr std::uint64_t column_bits(std::uint8_t byte_mask) {
    return byte_mask * 0x0101010101010101ULL;
}

// Both hashes are multiplicative: the top bits of a product depend on all
// the bits of the key, and a table takes as many of them as it has slots.
constexpr std::size_t char_slot_bits = 10;
static_assert(char_slots == std::size_t{1} << char_slot_bits);

std::size_t hash_pattern(std::uint64_t p) {
    return static_cast<std::size_t>(p * 0xBF58476D1CE4E5B9ULL >> (64 - char_slot_bits));
}

std::uint64_t hash_glyph(const GlyphWords& w) {
    return w[0] * 0x9E3779B97F4A7C15ULL ^ w[1] * 0xC2B2AE3D27D4EB4FULL ^
           w[2] * 0x165667B19E3779F9ULL ^ w[3] * 0xD6E8FEB86659FD93ULL;
}

// The columns of `keep` as a mask of each word of a glyph.
GlyphWords keep_words(std::uint16_t keep) {
    const std::uint64_t left = column_bits(static_cast<std::uint8_t>(keep >> 8));
    const std::uint64_t right = column_bits(static_cast<std::uint8_t>(keep & 0xFF));
    return {left, left, right, right};
}

// A glyph with only the columns of `keep`.
GlyphWords masked(const GlyphWords& w, const GlyphWords& keep) {
    return {w[0] & keep[0], w[1] & keep[1], w[2] & keep[2], w[3] & keep[3]};
}

// The columns a glyph (or a cell pair) has pixels in, the most significant
// bit the leftmost. Equal glyphs have equal columns, also with some left
// out, so a scan passes most glyphs over without comparing their words.
std::uint8_t columns_of_word(std::uint64_t w) {
    w |= w >> 32;
    w |= w >> 16;
    w |= w >> 8;
    return static_cast<std::uint8_t>(w & 0xFF);
}

std::uint16_t columns_of(const GlyphWords& w) {
    return static_cast<std::uint16_t>(columns_of_word(w[0] | w[1]) << 8 |
                                      columns_of_word(w[2] | w[3]));
}

#if defined(__SSE2__)
// A 28-byte record of the font file (14 lines of a left and a right byte)
// as the cells it draws: the left bytes and the right bytes taken apart in
// line order, 16 lines each, then each eight with the first line highest.
GlyphWords words_of_record(const std::uint8_t* record) {
    // Lines 8 to 13, 14 and 15 blank: loaded as the two words they are
    // (copied into a buffer first, the load of the whole would wait for
    // the copy's stores).
    std::uint64_t lines_8_to_11 = 0;
    std::uint32_t lines_12_and_13 = 0;
    std::memcpy(&lines_8_to_11, record + 16, sizeof lines_8_to_11);
    std::memcpy(&lines_12_and_13, record + 24, sizeof lines_12_and_13);
    const __m128i upper_lines = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record));
    const __m128i lower_lines = _mm_set_epi64x(static_cast<long long>(lines_12_and_13),
                                               static_cast<long long>(lines_8_to_11));
    const __m128i low_bytes = _mm_set1_epi16(0x00FF);
    const __m128i left = _mm_packus_epi16(_mm_and_si128(upper_lines, low_bytes),
                                          _mm_and_si128(lower_lines, low_bytes));
    const __m128i right =
        _mm_packus_epi16(_mm_srli_epi16(upper_lines, 8), _mm_srli_epi16(lower_lines, 8));
    GlyphWords w{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w.data()), left);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w.data() + 2), right);
    for (std::uint64_t& x : w) x = __builtin_bswap64(x);  // SSE2: a little-endian machine
    return w;
}
#else
GlyphWords words_of_record(const std::uint8_t* record) {
    GlyphWords w{};
    for (std::size_t j = 0; j < 14; ++j) {
        const auto shift = static_cast<unsigned>(56 - 8 * (j % 8));
        w[j / 8] |= std::uint64_t{record[2 * j]} << shift;
        w[2 + j / 8] |= std::uint64_t{record[2 * j + 1]} << shift;
    }
    return w;
}
#endif

const std::uint8_t* glyph_record(std::size_t n) {
    if (n < reader.shared_count) return reader.shared + n * font_record_size;
    if (reader.file == nullptr)
        return reader.own.data() + (n - reader.shared_count) * font_record_size;
    if (reader.file_record != n) {
        // One pread of the record, which leaves the stream and its buffer
        // as they were; a record the file no longer holds whole is blank.
        reader.file_record = n;
        const auto at = static_cast<off_t>(n * font_record_size);
        if (pread(fileno(reader.file), reader.from_file.data(), font_record_size, at) !=
            static_cast<ssize_t>(font_record_size))
            reader.from_file = {};
    }
    return reader.from_file.data();
}

// Glyphs are held as the file's records, which take less memory than
// their words; the words are made where a glyph is compared or hashed.
GlyphWords glyph_words(std::size_t n) {
    return words_of_record(glyph_record(n));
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

// An empty table for `entries` glyphs compared on the columns of `keep`.
void size_table(GlyphTable& table, std::uint16_t keep, std::size_t entries) {
    std::size_t size = 16;
    unsigned bits = 4;
    for (; size < 2 * entries; size *= 2) ++bits;
    table.slots.assign(size, 0);
    table.mask = size - 1;
    table.shift = 64 - bits;
    table.keep = keep_words(keep);
}

void insert_glyph(GlyphTable& table, const GlyphWords& glyph, std::size_t n) {
    auto i = static_cast<std::size_t>(hash_glyph(masked(glyph, table.keep)) >> table.shift);
    while (table.slots[i & table.mask] != 0) ++i;
    table.slots[i & table.mask] = static_cast<std::uint16_t>(n + 1);
}

// A table of the right_only_glyphs `wanted` takes, compared on the
// columns of `keep`.
template <typename Wanted>
void fill_table(GlyphTable& table, std::uint16_t keep, Wanted wanted) {
    std::size_t entries = 0;
    for (std::uint16_t n : reader.right_only_glyphs)
        if (wanted(n)) ++entries;
    size_table(table, keep, entries);
    for (std::uint16_t n : reader.right_only_glyphs)
        if (wanted(n)) insert_glyph(table, glyph_words(n), n);
}

// The lowest glyph that looks like `cell` on the table's columns (the cell
// given with those columns only), or -1.
std::int32_t find_glyph(const GlyphTable& table, const GlyphWords& cell) {
    if (table.slots.empty()) return -1;
    for (auto i = static_cast<std::size_t>(hash_glyph(cell) >> table.shift);; ++i) {
        std::int32_t entry = table.slots[i & table.mask];
        if (entry == 0) return -1;
        if (masked(glyph_words(static_cast<std::size_t>(entry - 1)), table.keep) == cell)
            return entry - 1;
    }
}

constexpr auto right_half_only = [](std::size_t n) {
    return reader.columns[n] != 0 && reader.columns[n] >> 8 == 0;
};
constexpr auto right_half_only_but_column_7 = [](std::size_t n) {
    return (reader.columns[n] >> 8 & ~last_column) == 0;
};

// The bits of a hash below a table's slot bits, a slot's tag.
std::uint8_t tag_of(std::uint64_t hash, const GlyphTable& table) {
    return static_cast<std::uint8_t>(hash >> (table.shift - 8));
}

void insert_into_index(const GlyphWords& glyph, std::size_t n) {
    GlyphTable& table = reader.index;
    const std::uint64_t hash = hash_glyph(masked(glyph, table.keep));
    auto i = static_cast<std::size_t>(hash >> table.shift);
    while (table.slots[i & table.mask] != 0) ++i;
    table.slots[i & table.mask] = static_cast<std::uint16_t>(n + 1);
    reader.index_tags[i & table.mask] = tag_of(hash, table);
}

// The lowest glyph that equals `cell` on the columns of the first of
// `keeps` that any glyph equals it on, each tried in turn; blank glyphs
// only where `blank_too`. The glyphs alike but for columns 7 and 15 lie
// along one probe sequence in the index, lowest first, so one walk finds
// the answer for every `keeps`.
std::int32_t find_in_index(const GlyphWords& cell, std::initializer_list<std::uint16_t> keeps,
                           bool blank_too) {
    const GlyphTable& table = reader.index;
    if (table.slots.empty()) return -1;
    std::array<GlyphWords, 2> masks{};
    std::array<GlyphWords, 2> wanted{};
    std::size_t tries = 0;
    for (std::uint16_t keep : keeps) {
        masks[tries] = keep_words(keep);
        wanted[tries] = masked(cell, masks[tries]);
        ++tries;
    }
    const GlyphWords key = masked(cell, table.keep);
    const std::uint64_t hash = hash_glyph(key);
    const std::uint8_t tag = tag_of(hash, table);
    std::int32_t best = -1;
    std::size_t best_try = tries;
    for (auto i = static_cast<std::size_t>(hash >> table.shift);; ++i) {
        const std::int32_t entry = table.slots[i & table.mask];
        if (entry == 0) return best;
        if (reader.index_tags[i & table.mask] != tag) continue;
        const auto n = static_cast<std::size_t>(entry - 1);
        if (!blank_too && reader.columns[n] == 0) continue;
        const GlyphWords glyph = glyph_words(n);
        if (masked(glyph, table.keep) != key) continue;
        for (std::size_t t = 0; t < best_try; ++t) {
            if (masked(glyph, masks[t]) != wanted[t]) continue;
            best = static_cast<std::int32_t>(n);
            best_try = t;
            break;
        }
        if (best_try == 0) return best;
    }
}

// The columns and the tables every cell may need, for the glyphs the
// reader holds; the tables for the mark over a blank left cell are made
// when first needed. The index is filled in the same pass as the columns,
// so that each glyph's words are made once: start_index for up to `count`
// glyphs, index_glyph for each in turn, finish_index once they are in.
void start_index(std::size_t count) {
    reader.right_only_matches = {};
    reader.columns.assign(count, 0);
    reader.right_only_columns = {};
    reader.right_only_columns_without_last = {};
    reader.right_only_glyphs.clear();
    size_table(reader.index, without_marked_columns, count);
    reader.index_tags.assign(reader.index.slots.size(), 0);
}

void index_glyph(std::size_t n, const GlyphWords& glyph) {
    reader.columns[n] = columns_of(glyph);
    insert_into_index(glyph, n);
    if (right_half_only_but_column_7(n))
        reader.right_only_glyphs.push_back(static_cast<std::uint16_t>(n));
    if (!right_half_only(n)) return;
    const auto right = static_cast<std::uint8_t>(reader.columns[n] & 0xFF);
    add_to(reader.right_only_columns, right);
    add_to(reader.right_only_columns_without_last, static_cast<std::uint8_t>(right & ~last_column));
}

void finish_index() {
    const auto without_last = static_cast<std::uint16_t>(~last_glyph_column);
    reader.columns.resize(reader.glyph_count);
    fill_table(reader.right_only, all_columns, right_half_only);
    fill_table(reader.right_only_without_last_column, without_last, right_half_only);
    reader.under_mark_right_only = {};
}

constexpr auto keep_but_mark = static_cast<std::uint16_t>(~last_left_half_column);
constexpr auto keep_but_both = static_cast<std::uint16_t>(keep_but_mark & ~last_glyph_column);

// The tables for the mark in the blank left cell of a pair, made the first
// time they are needed.
const MarkTables& tables_under_mark_right_only() {
    MarkTables& tables = reader.under_mark_right_only;
    if (!tables.without_mark_column.slots.empty()) return tables;
    fill_table(tables.without_mark_column, keep_but_mark, right_half_only_but_column_7);
    fill_table(tables.without_both, keep_but_both, right_half_only_but_column_7);
    return tables;
}

// ---- reading cells out of video memory --------------------------------------------

// One screen row as cells: each 8-pixel cell's 16 lines as two words,
// lines 0 to 7 and 8 to 15, the upper line in the higher byte, with the
// cursor mark's column cleared.
struct RowPixels {
    std::array<std::uint64_t, screen_columns + 1> top;  // one spare cell, blank
    std::array<std::uint64_t, screen_columns + 1> bottom;
    int mark_x = -1;  // or -1
    GlyphWords pair(int k) const {
        auto i = static_cast<std::size_t>(k);
        return {top[i], bottom[i], top[i + 1], bottom[i + 1]};
    }
};

#if defined(__SSE2__)
// Eight lines of 16 cells turned into 16 cell words: byte j of line j's
// cells goes to bits 56 - 8j of each word. Three rounds of interleaving
// (bytes, then pairs, then fours, the last line first) put the lines of a
// cell side by side, the first line in the most significant byte.
// The eight lines begin on an even line: their even lines lie one after
// another in the even bank, their odd lines in the odd bank.
void gather_eight_lines(const std::uint8_t* even, const std::uint8_t* odd, std::size_t k,
                        std::uint64_t* words) {
    auto line = [k](const std::uint8_t* bank, std::size_t pair) {
        return _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(bank + pc::bytes_per_line * pair + k));
    };
    const __m128i x[8] = {line(even, 0), line(odd, 0), line(even, 1), line(odd, 1),
                          line(even, 2), line(odd, 2), line(even, 3), line(odd, 3)};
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
    static_assert(first_row_line % 2 == 0 && row_lines % 2 == 0);  // rows begin on even lines
    for (int half_row = 0; half_row < 2; ++half_row) {
        const int first = y_row + 8 * half_row;
        const std::uint8_t* even = &video[pc::video_offset(0, first)];
        const std::uint8_t* odd = &video[pc::video_offset(0, first + 1)];
        std::uint64_t* words = half_row == 0 ? pixels.top.data() : pixels.bottom.data();
        for (std::size_t k = 0; k < screen_columns; k += 16)
            gather_eight_lines(even, odd, k, words + k);
    }
    pixels.top[screen_columns] = 0;
    pixels.bottom[screen_columns] = 0;
#else
    pixels.top.fill(0);
    pixels.bottom.fill(0);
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

// What a cell is by itself: blank, not a half-width character, or the
// byte value of the one it is.
constexpr std::int16_t blank_cell = -2;
constexpr std::int16_t not_half = -1;

// Lines 0 to 3 and 12 to 15 of a half-width character's cell are empty: it
// fills only 4 to 11, taken as one word.
bool half_shaped(std::uint64_t top, std::uint64_t bottom) {
    return (top >> 32 | (bottom & 0xFFFFFFFF)) == 0;
}
std::uint64_t half_lines(std::uint64_t top, std::uint64_t bottom) {
    return top << 32 | bottom >> 32;
}

std::int16_t cell_alone(std::uint64_t top, std::uint64_t bottom) {
    if ((top | bottom) == 0) return blank_cell;
    if (!reader.have_charset || !half_shaped(top, bottom)) return not_half;
    const std::uint64_t cell = half_lines(top, bottom);
    int found = find_char(reader.by_pattern, cell);
    if (found < 0)
        found = find_char(reader.by_pattern_without_last_column, cell & ~column_bits(last_column));
    return static_cast<std::int16_t>(found);
}

// The same for the cell the mark stands in, its column `mark` (0 to 7) left
// out; the cell is not blank.
std::int16_t cell_alone_under_mark(std::uint64_t top, std::uint64_t bottom, int mark) {
    if (!reader.have_charset || !half_shaped(top, bottom)) return not_half;
    const std::uint64_t cell = half_lines(top, bottom);
    if (mark == 7) {
        // Column 7 is the last column: the table without it has the
        // characters in order of preference.
        return static_cast<std::int16_t>(
            find_char(reader.by_pattern_without_last_column, cell & ~column_bits(last_column)));
    }
    const std::uint64_t keep = ~column_bits(static_cast<std::uint8_t>(0x80 >> mark));
    for (std::uint64_t mask : {keep, keep & ~column_bits(last_column)}) {
        for (std::uint8_t ch : reader.char_order) {
            if ((reader.chars[ch] & mask) == (cell & mask)) return ch;
        }
    }
    return not_half;
}

// The first glyph that equals the cell pair on the columns of `keep`.
std::int32_t scan_glyphs(const GlyphWords& cell, std::uint16_t keep) {
    const GlyphWords mask = keep_words(keep);
    const GlyphWords want = masked(cell, mask);
    const unsigned want_columns = columns_of(cell) & keep;
    for (std::size_t n = 0; n < reader.glyph_count; ++n) {
        if ((reader.columns[n] & keep) != want_columns) continue;
        if (masked(glyph_words(n), mask) == want) return static_cast<std::int32_t>(n);
    }
    return -1;
}

// A cell pair with the mark in its column `mark` (0 to 15), which the
// pixels have lost: compared with every glyph with that column left out,
// then also without column 15.
std::int32_t match_full_under_mark(const GlyphWords& cell, int mark, bool blank_left) {
    if (mark == 15) {
        // Both comparisons leave out column 15 only. The cell has pixels
        // elsewhere, so no blank glyph is like it, and with a blank left half
        // only a glyph with one is.
        if (blank_left) return find_glyph(reader.right_only_without_last_column, cell);
        return find_in_index(cell, {static_cast<std::uint16_t>(~last_glyph_column)}, false);
    }
    if (mark == 7) {
        // Blank glyphs too: the cell may have pixels only where a glyph
        // loses them without the two columns.
        if (!blank_left) return find_in_index(cell, {keep_but_mark, keep_but_both}, true);
        const MarkTables& tables = tables_under_mark_right_only();
        std::int32_t n =
            find_glyph(tables.without_mark_column, masked(cell, tables.without_mark_column.keep));
        if (n >= 0) return n;
        return find_glyph(tables.without_both, masked(cell, tables.without_both.keep));
    }
    // The mark stands elsewhere only on a screen the system did not draw.
    auto keep = static_cast<std::uint16_t>(~(0x8000 >> mark));
    std::int32_t n = scan_glyphs(cell, keep);
    return n >= 0 ? n : scan_glyphs(cell, static_cast<std::uint16_t>(keep & ~last_glyph_column));
}

// A cell pair whose left cell is blank: one of the few glyphs with a blank
// left half, if any has pixels in the same columns.
std::int32_t match_right_only_in_tables(const GlyphWords& cell) {
    const std::uint8_t columns = columns_of_word(cell[2] | cell[3]);
    if (has(reader.right_only_columns, columns)) {
        std::int32_t n = find_glyph(reader.right_only, cell);
        if (n >= 0) return n;
    }
    if (!has(reader.right_only_columns_without_last,
             static_cast<std::uint8_t>(columns & ~last_column)))
        return -1;
    const GlyphTable& cut = reader.right_only_without_last_column;
    return find_glyph(cut, masked(cell, cut.keep));
}

std::int32_t match_right_only(const GlyphWords& cell) {
    const auto slot = static_cast<std::size_t>((cell[2] * 0x9E3779B97F4A7C15ULL ^ cell[3]) >> 58);
    Reader::RightOnlyMatch& match = reader.right_only_matches[slot];
    if (!match.known || match.top != cell[2] || match.bottom != cell[3])
        match = {cell[2], cell[3], match_right_only_in_tables(cell), true};
    return match.glyph;
}

// The glyph number of the 16 x 14 glyph in cells k and k + 1, or -1.
std::int32_t match_full(const RowPixels& pixels, int k) {
    if (k + 2 > screen_columns || reader.glyph_count == 0) return -1;
    const GlyphWords cell = pixels.pair(k);
    if (((cell[1] | cell[3]) & 0xFFFF) != 0) return -1;  // lines 14, 15
    if ((cell[0] | cell[1] | cell[2] | cell[3]) == 0) return -1;
    const bool blank_left = (cell[0] | cell[1]) == 0;
    const int mark = pixels.mark_x - 8 * k;
    if (pixels.mark_x >= 0 && mark >= 0 && mark < 16)
        return match_full_under_mark(cell, mark, blank_left);
    if (blank_left) return match_right_only(cell);
    return find_in_index(cell, {all_columns, static_cast<std::uint16_t>(~last_glyph_column)},
                         false);
}

}  // namespace

void set_reader_font(std::span<const std::uint8_t> records) {
    const std::size_t count = std::min(records.size() / font_record_size, most_glyphs);
    reader.shared = nullptr;
    reader.shared_count = 0;
    reader.file = nullptr;
    reader.own.assign(records.begin(),
                      records.begin() + static_cast<std::ptrdiff_t>(count * font_record_size));
    reader.glyph_count = count;
    start_index(count);
    for (std::size_t n = 0; n < count; ++n) index_glyph(n, glyph_words(n));
    finish_index();
}

namespace {

// True when the file's first records are `held` (read a chunk at a time).
bool file_begins_with(std::FILE* file, std::span<const std::uint8_t> held) {
    std::array<std::uint8_t, 64 * font_record_size> chunk;
    for (std::size_t at = 0; at < held.size();) {
        const std::size_t asked = std::min(chunk.size(), held.size() - at);
        if (std::fread(chunk.data(), 1, asked, file) != asked ||
            std::memcmp(chunk.data(), held.data() + at, asked) != 0)
            return false;
        at += asked;
    }
    return true;
}

}  // namespace

bool load_reader_font(std::FILE* file, std::span<const std::uint8_t> held) {
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return false;
    long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
    const std::size_t wanted =
        std::min(static_cast<std::size_t>(size) / font_record_size, most_glyphs);
    std::size_t shared = std::min(held.size() / font_record_size, wanted);
    if (!file_begins_with(file, held.first(shared * font_record_size))) {
        shared = 0;
        if (std::fseek(file, 0, SEEK_SET) != 0) return false;
    }
    reader.shared = shared > 0 ? held.data() : nullptr;
    reader.shared_count = shared;
    reader.file = nullptr;
    reader.file_record = SIZE_MAX;
    std::vector<std::uint8_t>().swap(reader.own);  // no memory kept from a font before
    start_index(wanted);
    for (std::size_t n = 0; n < shared; ++n) index_glyph(n, glyph_words(n));
    std::size_t got = 0;
    if (shared > 0) {
        // The records after the held ones are indexed a batch at a time and
        // read again where compared.
        std::array<std::uint8_t, 64 * font_record_size> batch;
        while (got < wanted - shared) {
            const std::size_t asked = std::min<std::size_t>(64, wanted - shared - got);
            const std::size_t read = std::fread(batch.data(), font_record_size, asked, file);
            for (std::size_t i = 0; i < read; ++i)
                index_glyph(shared + got + i, words_of_record(batch.data() + i * font_record_size));
            got += read;
            if (read < asked) break;
        }
        reader.file = file;
    } else {
        reader.own.resize(wanted * font_record_size);
        got = std::fread(reader.own.data(), font_record_size, wanted, file);
        reader.own.resize(got * font_record_size);
        for (std::size_t n = 0; n < got; ++n) index_glyph(n, glyph_words(n));
    }
    reader.glyph_count = shared + got;
    finish_index();
    return reader.glyph_count > 0;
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

// Every read of the system's seeks first, so the reader may read its file.
void load_reader_font_of_system() {
    if (reader.given_system_font) return;
    reader.given_system_font = true;
    if (tav::font_file != nullptr) {
        std::span<const std::uint8_t> held;
        if (tav::resident_glyphs != pc::no_far_block)
            held = {pc::far_bytes(tav::resident_glyphs),
                    static_cast<std::size_t>(tav::resident_glyph_count * tav::glyph_size)};
        load_reader_font(tav::font_file, held);
    }
    set_reader_charset(pc::active_charset());
}

void reload_reader_font_of_system() {
    reader.given_system_font = false;
    load_reader_font_of_system();
}

int reader_glyph_count() {
    return static_cast<int>(reader.glyph_count);
}

// Lines 14 and 15 of a row hold nothing but the mark: only where both have
// a pixel in the same column is the whole column looked at, and a row whose
// two lines share none is passed over eight cells at a time.
CursorMark find_cursor_mark_in_row(const VideoMemory& video, int row) {
    int y = row_top(row);
    const std::uint8_t* line_14 = &video[pc::video_offset(0, y + row_lines - 2)];
    const std::uint8_t* line_15 = &video[pc::video_offset(0, y + row_lines - 1)];
    std::array<std::uint64_t, screen_columns / 8> both{};
    std::uint64_t any = 0;
    for (std::size_t w = 0; w < both.size(); ++w) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, line_14 + 8 * w, 8);
        std::memcpy(&b, line_15 + 8 * w, 8);
        both[w] = a & b;
        any |= both[w];
    }
    if (any == 0) return {};
    for (std::size_t w = 0; w < both.size(); ++w) {
        if (both[w] == 0) continue;
        for (int k = static_cast<int>(8 * w); k < static_cast<int>(8 * w + 8); ++k) {
            std::uint8_t column = line_14[k] & line_15[k];
            for (int j = row_lines - 3; j >= 0 && column != 0; --j)
                column &= video[pc::video_offset(8 * k, y + j)];
            if (column == 0) continue;
            int bit = 7;
            while ((column >> bit & 1) == 0) --bit;
            return {true, row, 8 * k + 7 - bit};
        }
    }
    return {};
}

CursorMark find_cursor_mark(const VideoMemory& video) {
    for (int row = 0; row < screen_rows; ++row) {
        const CursorMark mark = find_cursor_mark_in_row(video, row);
        if (mark.shown) return mark;
    }
    return {};
}

namespace {

// Matches the cells of a row from cell `from` on, a cell the cells before
// it do not cover: they are the caller's, as a reading from cell 0 gives
// them.
void match_row(const RowPixels& pixels, int from, ScreenRow& cells) {
    // The cells after the last drawn one are blank: most rows end in a run
    // of them, passed over here a word test each.
    int end = screen_columns;
    while (end > 0 && (pixels.top[static_cast<std::size_t>(end - 1)] |
                       pixels.bottom[static_cast<std::size_t>(end - 1)]) == 0)
        --end;
    // What each cell is by itself, worked out once: the decision for a cell
    // looks at the next one too.
    std::array<std::int16_t, screen_columns + 1> alone;
    for (auto i = static_cast<std::size_t>(from); i < static_cast<std::size_t>(end); ++i)
        alone[i] = cell_alone(pixels.top[i], pixels.bottom[i]);
    alone[static_cast<std::size_t>(end)] = blank_cell;
    if (pixels.mark_x >= 8 * from && pixels.mark_x < 8 * end) {
        auto i = static_cast<std::size_t>(pixels.mark_x / 8);
        if (alone[i] != blank_cell)
            alone[i] = cell_alone_under_mark(pixels.top[i], pixels.bottom[i], pixels.mark_x % 8);
    }
    int k = from;
    while (k < end) {
        auto i = static_cast<std::size_t>(k);
        auto put_full = [&](std::int32_t glyph) {
            cells[i] = {CellKind::full, tav::jis_of_glyph(glyph)};
            cells[i + 1] = {CellKind::full_right, 0};
            k += 2;
        };
        if (alone[i] == blank_cell) {
            // The blank left half of a glyph drawn here, or an empty cell.
            std::int32_t glyph = alone[i + 1] == blank_cell ? -1 : match_full(pixels, k);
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
        const bool next_half = alone[i + 1] != not_half;
        if (alone[i] >= 0 && next_half) {
            cells[i] = {CellKind::half, static_cast<std::uint16_t>(alone[i])};
            ++k;
            continue;
        }
        std::int32_t glyph = match_full(pixels, k);
        if (glyph >= 0) {
            put_full(glyph);
        } else if (alone[i] >= 0) {
            cells[i] = {CellKind::half, static_cast<std::uint16_t>(alone[i])};
            ++k;
        } else {
            cells[i] = {CellKind::unknown, 0};
            ++k;
        }
    }
    // A glyph at the last drawn cell may have covered the first blank one.
    for (auto i = static_cast<std::size_t>(k); i < screen_columns; ++i)
        cells[i] = {CellKind::blank, 0};
}

int mark_on_row(const CursorMark& mark, int row) {
    return mark.shown && mark.row == row ? mark.x : -1;
}

}  // namespace

void read_screen_row(const VideoMemory& video, int row, const CursorMark& mark, ScreenRow& cells) {
    RowPixels pixels;
    gather_row(video, row, mark_on_row(mark, row), pixels);
    match_row(pixels, 0, cells);
}

void read_screen_row_again(const VideoMemory& video, int row, const CursorMark& mark,
                           RowRead& read) {
    RowPixels pixels;
    gather_row(video, row, mark_on_row(mark, row), pixels);
    int from = 0;
    if (read.valid) {
        // The cells before the first whose pixels changed are matched as
        // before, and so are those before the mark's cells, old and new
        // (the cell under it, and the pair whose right half it is in, are
        // matched with its column left out).
        int changed = 0;
        while (changed < screen_columns &&
               pixels.top[static_cast<std::size_t>(changed)] ==
                   read.top[static_cast<std::size_t>(changed)] &&
               pixels.bottom[static_cast<std::size_t>(changed)] ==
                   read.bottom[static_cast<std::size_t>(changed)])
            ++changed;
        if (pixels.mark_x != read.mark_x) {
            for (int x : {pixels.mark_x, read.mark_x})
                if (x >= 0) changed = std::min(changed, x / 8);
        }
        if (changed == screen_columns) return;  // the same pixels, the same cells
        // A cell's match looks at the next cell too: the one before the
        // change is matched again, from where its character begins.
        from = std::max(changed - 1, 0);
        if (read.cells[static_cast<std::size_t>(from)].kind == CellKind::full_right) --from;
    }
    match_row(pixels, from, read.cells);
    std::copy(pixels.top.begin(), pixels.top.begin() + screen_columns, read.top.begin());
    std::copy(pixels.bottom.begin(), pixels.bottom.begin() + screen_columns, read.bottom.begin());
    read.mark_x = pixels.mark_x;
    read.valid = true;
}

}  // namespace hosts
