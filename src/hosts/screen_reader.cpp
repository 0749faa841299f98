// Matching the screen's cells against the font and the 8 x 8 set. The font
// is read once and indexed by a hash of each glyph's 28 bytes; the 8 x 8 set
// is searched in an order that prefers printable ASCII, then the end-of-line
// mark and half-width katakana, when two characters look alike. The one
// cell under the cursor mark lost a pixel column to the mark, so it is
// compared with that column left out of both sides.
#include "hosts/screen_reader.h"

#include <iconv.h>

#include <algorithm>
#include <vector>

#include "screen/glyph_ranges.h"

namespace hosts {

namespace {

// ---- the font and the 8 x 8 set -------------------------------------------------

using GlyphBytes = std::array<std::uint8_t, font_record_size>;

struct HashEntry {
    std::uint64_t hash;
    std::int32_t glyph;
};

struct Reader {
    std::vector<std::uint8_t> font;                    // the font file's records
    std::vector<HashEntry> index;                      // every non-blank glyph, by hash then number
    std::vector<HashEntry> index_without_last_column;  // the same, hashed with column 15 clear
    std::array<std::uint64_t, 256> chars{};            // the 8 x 8 set, rows packed top first
    std::array<std::uint8_t, 256> char_order{};        // byte values in order of preference
    bool have_charset = false;
};
Reader reader;

std::uint64_t hash_bytes(const std::uint8_t* bytes, std::size_t n) {
    std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
    for (std::size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= 0x100000001b3ULL;
    }
    return h;
}

const std::uint8_t* glyph_record(std::int32_t n) {
    return reader.font.data() + static_cast<std::size_t>(n) * font_record_size;
}

// ---- reading cells out of video memory --------------------------------------------

int row_top(int row) {
    return first_row_line + row_lines * row;
}

// The 8 pixels at (x, y), x a multiple of 8, with the mark's column cleared
// when it lies among them.
std::uint8_t screen_byte(const VideoMemory& video, int x, int y, int mark_x) {
    std::uint8_t b = video[pc::video_offset(x, y)];
    if (mark_x >= x && mark_x < x + 8) b &= static_cast<std::uint8_t>(~(0x80 >> (mark_x - x)));
    return b;
}

bool cell_blank(const VideoMemory& video, int x, int y_row, int mark_x) {
    for (int j = 0; j < row_lines; ++j) {
        if (screen_byte(video, x, y_row + j, mark_x) != 0) return false;
    }
    return true;
}

// A character's last pixel column is where the cursor mark stands when the
// cursor is just after it. Erasing the mark clears that column, and when
// the row is then drawn only from the cursor on (partial mode), the
// character keeps the cleared column: a cell that matches nothing as it is
// is therefore matched again with its last column left out.
constexpr std::uint8_t last_column = 0x01;

// The half-width character in the cell at x, or -1. Lines 0 to 3 and 12 to
// 15 of the row must be empty: a half-width character fills only 4 to 11.
int match_half(const VideoMemory& video, int x, int y_row, int mark_x) {
    if (!reader.have_charset) return -1;
    for (int j = 0; j < row_lines; ++j) {
        if ((j < 4 || j >= 12) && screen_byte(video, x, y_row + j, mark_x) != 0) return -1;
    }
    std::uint64_t cell = 0;
    for (int j = 0; j < 8; ++j) cell = cell << 8 | screen_byte(video, x, y_row + 4 + j, mark_x);
    auto column_bits = [](std::uint8_t byte_mask) {
        std::uint64_t m = 0;
        for (int j = 0; j < 8; ++j) m = m << 8 | byte_mask;
        return m;
    };
    std::uint64_t keep = ~0ULL;
    if (mark_x >= x && mark_x < x + 8)
        keep = ~column_bits(static_cast<std::uint8_t>(0x80 >> (mark_x - x)));
    for (std::uint64_t mask : {keep, keep & ~column_bits(last_column)}) {
        for (std::uint8_t c : reader.char_order) {
            if ((reader.chars[c] & mask) == (cell & mask)) return c;
        }
    }
    return -1;
}

std::int32_t find_in_index(const std::vector<HashEntry>& index, const GlyphBytes& cell,
                           bool without_last_column) {
    std::uint64_t h = hash_bytes(cell.data(), cell.size());
    auto it = std::lower_bound(index.begin(), index.end(), h,
                               [](const HashEntry& e, std::uint64_t v) { return e.hash < v; });
    for (; it != index.end() && it->hash == h; ++it) {
        const std::uint8_t* g = glyph_record(it->glyph);
        bool same = true;
        for (std::size_t i = 0; i < cell.size() && same; ++i) {
            std::uint8_t want = g[i];
            if (without_last_column && i % 2 == 1) want &= static_cast<std::uint8_t>(~last_column);
            same = want == cell[i];
        }
        if (same) return it->glyph;
    }
    return -1;
}

// The first glyph that equals the cell where `keep` (one bit a column,
// the most significant the leftmost) is set.
std::int32_t scan_glyphs(const GlyphBytes& cell, std::uint16_t keep) {
    auto left = static_cast<std::uint8_t>(keep >> 8);
    auto right = static_cast<std::uint8_t>(keep & 0xFF);
    int count = reader_glyph_count();
    for (std::int32_t n = 0; n < count; ++n) {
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

// The glyph number of the 16 x 14 glyph at x, or -1.
std::int32_t match_full(const VideoMemory& video, int x, int y_row, int mark_x) {
    if (x + 16 > pc::screen_width || reader.font.empty()) return -1;
    for (int j = 14; j < row_lines; ++j) {
        if (screen_byte(video, x, y_row + j, mark_x) != 0) return -1;
        if (screen_byte(video, x + 8, y_row + j, mark_x) != 0) return -1;
    }
    GlyphBytes cell{};
    bool blank = true;
    for (int j = 0; j < 14; ++j) {
        cell[2 * j] = screen_byte(video, x, y_row + j, mark_x);
        cell[2 * j + 1] = screen_byte(video, x + 8, y_row + j, mark_x);
        blank = blank && cell[2 * j] == 0 && cell[2 * j + 1] == 0;
    }
    if (blank) return -1;
    if (mark_x >= x && mark_x < x + 16) {
        // The mark hides one column: compare every glyph with it left out
        // (there is one such cell on the screen).
        auto keep = static_cast<std::uint16_t>(~(0x8000 >> (mark_x - x)));
        std::int32_t n = scan_glyphs(cell, keep);
        return n >= 0 ? n : scan_glyphs(cell, static_cast<std::uint16_t>(keep & ~last_column));
    }
    std::int32_t n = find_in_index(reader.index, cell, false);
    if (n >= 0) return n;
    for (std::size_t i = 1; i < cell.size(); i += 2)
        cell[i] &= static_cast<std::uint8_t>(~last_column);
    return find_in_index(reader.index_without_last_column, cell, true);
}

// ---- Unicode ----------------------------------------------------------------------

constexpr int jis_cells = 94 * 94;
std::array<std::uint32_t, jis_cells> jis_unicode{};  // by (row - 0x21) * 94 + cell - 0x21
bool jis_unicode_built = false;

void build_jis_unicode() {
    jis_unicode_built = true;
    iconv_t cd = iconv_open("UTF-32LE", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (int i = 0; i < jis_cells; ++i) {
        char in[2] = {static_cast<char>(0xA1 + i / 94), static_cast<char>(0xA1 + i % 94)};
        unsigned char out[8] = {};
        char* in_p = in;
        char* out_p = reinterpret_cast<char*>(out);
        std::size_t in_left = sizeof in;
        std::size_t out_left = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in_p, &in_left, &out_p, &out_left) != static_cast<std::size_t>(-1) &&
            out_left == 4) {
            jis_unicode[i] =
                out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
        }
    }
    iconv_close(cd);
}

}  // namespace

void set_reader_font(std::span<const std::uint8_t> records) {
    std::size_t count = records.size() / font_record_size;
    reader.font.assign(records.begin(),
                       records.begin() + static_cast<std::ptrdiff_t>(count * font_record_size));
    reader.index.clear();
    reader.index_without_last_column.clear();
    reader.index.reserve(count);
    reader.index_without_last_column.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint8_t* g = glyph_record(static_cast<std::int32_t>(n));
        if (std::all_of(g, g + font_record_size, [](std::uint8_t b) { return b == 0; })) continue;
        reader.index.push_back({hash_bytes(g, font_record_size), static_cast<std::int32_t>(n)});
        GlyphBytes cut{};
        std::copy(g, g + font_record_size, cut.begin());
        for (std::size_t i = 1; i < cut.size(); i += 2)
            cut[i] &= static_cast<std::uint8_t>(~last_column);
        reader.index_without_last_column.push_back(
            {hash_bytes(cut.data(), cut.size()), static_cast<std::int32_t>(n)});
    }
    auto by_hash = [](const HashEntry& a, const HashEntry& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.glyph < b.glyph;
    };
    std::sort(reader.index.begin(), reader.index.end(), by_hash);
    std::sort(reader.index_without_last_column.begin(), reader.index_without_last_column.end(),
              by_hash);
}

bool load_reader_font(std::FILE* file) {
    if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return false;
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
    set_reader_font(bytes);
    return !bytes.empty();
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
        for (int x = 0; x < pc::screen_width; ++x) {
            bool line = true;
            for (int j = row_lines - 1; j >= 0 && line; --j) {
                line = (video[pc::video_offset(x, y + j)] >> (7 - x % 8) & 1) != 0;
            }
            if (line) return {true, row, x};
            if (video[pc::video_offset(x, y + 15)] == 0) x |= 7;  // skip an empty byte
        }
    }
    return {};
}

void read_screen_row(const VideoMemory& video, int row, const CursorMark& mark, ScreenRow& cells) {
    int y_row = row_top(row);
    int mark_x = mark.shown && mark.row == row ? mark.x : -1;
    int k = 0;
    while (k < screen_columns) {
        int x = 8 * k;
        auto put_full = [&](std::int32_t glyph) {
            cells[static_cast<std::size_t>(k)] = {CellKind::full, jis_of_glyph(glyph)};
            cells[static_cast<std::size_t>(k + 1)] = {CellKind::full_right, 0};
            k += 2;
        };
        if (cell_blank(video, x, y_row, mark_x)) {
            // The blank left half of a glyph drawn here, or an empty cell.
            std::int32_t glyph = match_full(video, x, y_row, mark_x);
            if (glyph >= 0 && !cell_blank(video, x + 8, y_row, mark_x)) {
                put_full(glyph);
            } else {
                cells[static_cast<std::size_t>(k++)] = {CellKind::blank, 0};
            }
            continue;
        }
        int half = match_half(video, x, y_row, mark_x);
        // Two half-width characters side by side are taken as such even if
        // some glyph looks the same as the pair.
        bool next_half = k + 1 >= screen_columns || cell_blank(video, x + 8, y_row, mark_x) ||
                         match_half(video, x + 8, y_row, mark_x) >= 0;
        if (half >= 0 && next_half) {
            cells[static_cast<std::size_t>(k++)] = {CellKind::half,
                                                    static_cast<std::uint16_t>(half)};
            continue;
        }
        std::int32_t glyph = k + 1 < screen_columns ? match_full(video, x, y_row, mark_x) : -1;
        if (glyph >= 0) {
            put_full(glyph);
        } else if (half >= 0) {
            cells[static_cast<std::size_t>(k++)] = {CellKind::half,
                                                    static_cast<std::uint16_t>(half)};
        } else {
            cells[static_cast<std::size_t>(k++)] = {CellKind::unknown, 0};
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
            if (!jis_unicode_built) build_jis_unicode();
            return jis_unicode[static_cast<std::size_t>((row - 0x21) * 94 + column - 0x21)];
        }
        case CellKind::full_right:
        case CellKind::unknown:
            return 0;
    }
    return 0;
}

}  // namespace hosts
