// make_charset: writes the graphics library's built-in 8 x 8 character set as a
// C++ source file (namespace pc, builtin_charset, 256 characters x 8 bytes, top
// row first, most significant bit leftmost).
//
//   make_charset OUT.cpp MISAKI.ttf CONSOLE-FONT.psf.gz...
//
// Where the glyphs come from:
//   0x20-0x7E, and the PC's symbols 0x01-0x0F, 0x12-0x1F, 0x7F, 0x80-0xA0 and
//   0xE0-0xFF as in code page 437: the 8 x 8 console fonts, found through each
//   font's Unicode table; the first font that has a character wins. The Greek
//   letters and the symbols at 0xE0-0xF0 that those fonts draw wrongly come
//   from misaki instead.
//   0xA1-0xDF (half-width katakana): the full-width katakana and punctuation of
//   the 8-dot misaki font, since its half-width forms are only 4 pixels wide.
//   0x11 (the editor's end-of-line mark): a small left-pointing triangle drawn
//   here, so it stays inside the cell whatever the fonts look like; 0x10 is
//   its mirror image (right-pointing), which the console fonts lack too.
//   0x00 stays blank.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Cell = std::array<std::uint8_t, 8>;  // rows top first, MSB leftmost

// ---- code page 437 ------------------------------------------------------------

// Unicode code point of each CP437 byte the console fonts supply (0 = none).
std::array<char32_t, 256> cp437_unicode() {
    std::array<char32_t, 256> u{};
    constexpr char32_t low[32] = {0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                  0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                  0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                  0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    constexpr char32_t high[33] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
        0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
        0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1};
    constexpr char32_t greek[32] = {0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
                                    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
                                    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
                                    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    for (std::size_t i = 0; i < 32; ++i) u[i] = low[i];
    for (std::size_t c = 0x20; c <= 0x7E; ++c) u[c] = static_cast<char32_t>(c);
    u[0x7F] = 0x2302;
    for (std::size_t i = 0; i < 33; ++i) u[0x80 + i] = high[i];
    for (std::size_t i = 0; i < 32; ++i) u[0xE0 + i] = greek[i];
    return u;
}

// Full-width form of each half-width katakana byte 0xA1-0xDF.
constexpr char32_t katakana_unicode[63] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

// ---- PSF console fonts ----------------------------------------------------------

struct PsfFont {
    std::vector<Cell> glyphs;
    std::map<char32_t, std::size_t> glyph_of;  // Unicode code point -> glyph number
};

std::optional<std::vector<std::uint8_t>> read_gzip(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> data;
    std::uint8_t buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
    bool ok = n == 0;
    gzclose(f);
    if (!ok) return std::nullopt;
    return data;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return std::uint32_t{d[at]} | std::uint32_t{d[at + 1]} << 8 | std::uint32_t{d[at + 2]} << 16 |
           std::uint32_t{d[at + 3]} << 24;
}

// Decodes one UTF-8 sequence at d[i], advancing i; gives U+FFFD on a bad one.
char32_t next_utf8(const std::vector<std::uint8_t>& d, std::size_t& i, std::size_t end) {
    std::uint8_t b = d[i++];
    int more = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    char32_t c = more == 0 ? b : static_cast<char32_t>(b & (0x3F >> more));
    for (int k = 0; k < more; ++k) {
        if (i >= end || (d[i] & 0xC0) != 0x80) return 0xFFFD;
        c = c << 6 | (d[i++] & 0x3F);
    }
    return c;
}

// Reads an 8 x 8 PSF1 or PSF2 font with a Unicode table. Only the first code
// point of each table sequence names a glyph (the rest are combining forms).
std::optional<PsfFont> read_psf(const std::string& path, std::string& error) {
    auto data = read_gzip(path);
    if (!data) {
        error = "cannot read";
        return std::nullopt;
    }
    const auto& d = *data;
    PsfFont font;
    std::size_t count, size, table;
    bool psf2;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        psf2 = false;
        count = (d[2] & 0x01) ? 512 : 256;
        size = d[3];
        if (!(d[2] & 0x02)) {
            error = "no Unicode table";
            return std::nullopt;
        }
        if (size != 8) {
            error = "not 8 pixels high";
            return std::nullopt;
        }
        table = 4 + count * size;
    } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
        psf2 = true;
        std::uint32_t header = le32(d, 8), flags = le32(d, 12);
        count = le32(d, 16);
        size = le32(d, 20);
        if (!(flags & 1)) {
            error = "no Unicode table";
            return std::nullopt;
        }
        if (le32(d, 24) != 8 || le32(d, 28) != 8 || size != 8) {
            error = "not 8 x 8";
            return std::nullopt;
        }
        table = header + count * size;
        if (header < 32 || count > 65536) {
            error = "bad header";
            return std::nullopt;
        }
    } else {
        error = "not a PSF font";
        return std::nullopt;
    }
    if (table > d.size()) {
        error = "truncated";
        return std::nullopt;
    }
    std::size_t first = table - count * size;
    for (std::size_t g = 0; g < count; ++g) {
        Cell c{};
        for (std::size_t r = 0; r < 8; ++r) c[r] = d[first + g * size + r];
        font.glyphs.push_back(c);
    }
    std::size_t i = table;
    for (std::size_t g = 0; g < count && i < d.size(); ++g) {
        bool in_sequence = false;
        while (i < d.size()) {
            char32_t c;
            if (psf2) {
                if (d[i] == 0xFF) {
                    ++i;
                    break;
                }
                if (d[i] == 0xFE) {
                    ++i;
                    in_sequence = true;
                    continue;
                }
                c = next_utf8(d, i, d.size());
            } else {
                if (i + 1 >= d.size()) {
                    i = d.size();
                    break;
                }
                c = static_cast<char32_t>(d[i] | d[i + 1] << 8);
                i += 2;
                if (c == 0xFFFF) break;
                if (c == 0xFFFE) {
                    in_sequence = true;
                    continue;
                }
            }
            if (!in_sequence) font.glyph_of.emplace(c, g);
        }
    }
    return font;
}

// ---- misaki through FreeType ----------------------------------------------------

// Renders one character of an 8-dot font monochrome into an 8 x 8 cell, its
// baseline where the font's ascender says. Gives nothing for a missing glyph.
std::optional<Cell> render_8dot(FT_Face face, char32_t code, int& width) {
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) return std::nullopt;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO))
        return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int top = ascender - slot->bitmap_top;
    width = static_cast<int>(slot->advance.x >> 6);
    Cell cell{};
    for (unsigned y = 0; y < bm.rows; ++y) {
        for (unsigned x = 0; x < bm.width; ++x) {
            bool on = bm.buffer[static_cast<long>(y) * bm.pitch + x / 8] & (0x80 >> (x % 8));
            int cx = slot->bitmap_left + static_cast<int>(x), cy = top + static_cast<int>(y);
            if (on && cx >= 0 && cx < 8 && cy >= 0 && cy < 8)
                cell[static_cast<std::size_t>(cy)] |= static_cast<std::uint8_t>(0x80 >> cx);
        }
    }
    return cell;
}

// ---- the end-of-line mark -------------------------------------------------------

// A small triangle pointing left, 4 pixels wide and 7 high, in the middle of
// the cell: its tip is the single pixel at the left.
constexpr Cell end_of_line_mark = {
    0b00000000, 0b00000100, 0b00001100, 0b00011100, 0b00111100, 0b00011100, 0b00001100, 0b00000100,
};

std::string hex(std::size_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02zX", v);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_charset OUT.cpp MISAKI.ttf FONT.psf.gz...\n");
        return 1;
    }
    std::array<Cell, 256> set{};
    std::array<bool, 256> filled{};
    filled[0] = true;  // byte 0 stays blank

    // Console fonts for ASCII and the CP437 symbols.
    std::vector<PsfFont> fonts;
    for (int a = 3; a < argc; ++a) {
        std::string error;
        auto f = read_psf(argv[a], error);
        if (!f) {
            std::fprintf(stderr, "make_charset: %s: %s\n", argv[a], error.c_str());
            return 1;
        }
        fonts.push_back(std::move(*f));
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[2], 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, 8)) {
        std::fprintf(stderr, "make_charset: %s: cannot load the font\n", argv[2]);
        return 1;
    }
    auto unicode = cp437_unicode();
    std::vector<std::string> missing;
    for (std::size_t b = 1; b < 256; ++b) {
        if (b == 0x10 || b == 0x11 || (b >= 0xA1 && b <= 0xDF)) continue;
        // The 8 x 8 console fonts hold broken shapes for the Greek letters
        // and for infinity, intersection and identity (box pieces, other
        // letters), so those come from misaki's full-width forms.
        if (b >= 0xE0 && b <= 0xF0 && b != 0xE1 && b != 0xE6) {
            int width = 0;
            if (auto cell = render_8dot(face, unicode[b], width)) {
                set[b] = *cell;
                filled[b] = true;
                continue;
            }
        }
        for (const auto& f : fonts) {
            auto it = f.glyph_of.find(unicode[b]);
            if (it != f.glyph_of.end()) {
                set[b] = f.glyphs[it->second];
                filled[b] = true;
                break;
            }
        }
        if (!filled[b]) missing.push_back(hex(b));
    }

    // Katakana from misaki: the full-width forms, as its half-width ones are
    // 4-pixel glyphs that would leave half of each cell empty.
    for (std::size_t b = 0xA1; b <= 0xDF; ++b) {
        int width = 0;
        auto cell = render_8dot(face, katakana_unicode[b - 0xA1], width);
        if (cell) {
            set[b] = *cell;
            filled[b] = true;
        } else {
            missing.push_back(hex(b));
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // The console fonts have no pointing triangles; 0x10 is the mark mirrored.
    set[0x11] = end_of_line_mark;
    for (std::size_t r = 0; r < 8; ++r) {
        std::uint8_t m = 0;
        for (int x = 0; x < 8; ++x)
            if (end_of_line_mark[r] & (0x80 >> x)) m = static_cast<std::uint8_t>(m | 1 << x);
        set[0x10][r] = m;
    }

    // Written under a temporary name and renamed, so that a failed run leaves
    // no half-written source behind.
    const std::string tmp = std::string(argv[1]) + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "w");
    if (!out) {
        std::perror(tmp.c_str());
        return 1;
    }
    std::fprintf(out,
                 "// Generated by tools/make_charset from the console fonts and misaki; do not "
                 "edit.\n#include \"platform/charset.h\"\n\nnamespace pc {\n\n"
                 "const Charset builtin_charset = {\n");
    for (std::size_t b = 0; b < 256; ++b) {
        std::fprintf(out, "    ");
        for (std::size_t r = 0; r < 8; ++r)
            std::fprintf(out, "0x%02X,%s", set[b][r], r < 7 ? " " : "");
        std::fprintf(out, "  // 0x%02X\n", static_cast<unsigned>(b));
    }
    std::fprintf(out, "};\n\n}  // namespace pc\n");
    if (std::ferror(out) | std::fclose(out) || std::rename(tmp.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("make_charset: 256 characters");
    if (!missing.empty()) {
        std::printf(", blank for lack of a glyph:");
        for (const auto& m : missing) std::printf(" %s", m.c_str());
    }
    std::printf("\n");
    return 0;
}
