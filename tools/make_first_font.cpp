// make_first_font: the part of FONT.14 that the web page sends before its
// first screen. The rest of the font follows that screen, as the
// dictionary's text does; until it has come the page's editor draws from
// this part, which holds every glyph that is not a kanji (symbols, letters,
// kana, box pieces) and every character of the texts named: the sample
// guide the first visit opens, and the editor's own sources, whose string
// literals hold its status row's and prompts' texts.
//
//   make_first_font OUTPUT FONT.14 TEXT...
//
// A TEXT whose name ends in .cpp or .h is C++: the bytes of its string
// literals are read (escapes undone, literals run together). Any other is
// read as Shift-JIS. OUTPUT is
//   u16 count (little-endian), count Shift-JIS codes (u16, little-endian,
//   ascending), then FONT.14 whole with every other glyph's record zero,
// so that the page can put the file in place as it is and knows which
// codes it may show before the rest has come. Written to OUTPUT.tmp and
// renamed, so a failed run leaves no short file.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "screen/glyph_ranges.h"
#include "text/sjis_codes.h"

namespace {

constexpr std::size_t glyph_size = 28;  // bytes per FONT.14 record
// Glyphs before the first-level kanji: rows 1 to 8 of JIS X 0208.
constexpr std::int32_t first_kanji_glyph = tav::glyph_of_jis(0x3021);

bool read_file(const char* path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool is_cpp(const std::string& path) {
    auto ends = [&](const std::string& tail) {
        return path.size() >= tail.size() &&
               path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ends(".cpp") || ends(".h");
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes of every string literal of C++ source `s`, one after the
// other; comments and character literals are passed over.
std::string literal_bytes(const std::string& s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
            if (i == std::string::npos) break;
        } else if (s.compare(i, 2, "/*") == 0) {
            i = s.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (s[i] == '\'') {
            for (++i; i < s.size() && s[i] != '\''; ++i)
                if (s[i] == '\\') ++i;
            ++i;
        } else if (s[i] == '"') {
            for (++i; i < s.size() && s[i] != '"'; ++i) {
                if (s[i] != '\\') {
                    out += s[i];
                    continue;
                }
                ++i;
                if (i >= s.size()) break;
                if (s[i] == 'x') {
                    int v = 0;
                    while (i + 1 < s.size() && hex_value(s[i + 1]) >= 0)
                        v = v * 16 + hex_value(s[++i]);
                    out += static_cast<char>(v & 0xFF);
                } else if (s[i] >= '0' && s[i] <= '7') {
                    int v = s[i] - '0';
                    for (int k = 0; k < 2 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7';
                         ++k)
                        v = v * 8 + (s[++i] - '0');
                    out += static_cast<char>(v & 0xFF);
                } else {
                    const std::string plain = "nrt0";
                    const std::string meant = "\n\r\t";
                    std::size_t k = plain.find(s[i]);
                    out += k == std::string::npos ? s[i] : k < meant.size() ? meant[k] : '\0';
                }
            }
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// The glyph numbers of the double-byte characters of Shift-JIS `text`.
void add_glyphs(const std::string& text, std::set<std::int32_t>& glyphs, std::int32_t count) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        const auto trail = static_cast<std::uint8_t>(text[i + 1]);
        if (!tav::is_lead_byte(lead)) continue;
        if (!tav::is_trail_byte(trail)) continue;
        ++i;
        const std::uint16_t jis = tav::sjis_to_jis(static_cast<std::uint16_t>(lead << 8 | trail));
        const int row = jis >> 8;
        const int cell = jis & 0xFF;
        if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) continue;
        const std::int32_t n = tav::glyph_of_jis(jis);
        if (n >= 0 && n < count && tav::jis_of_glyph(n) == jis) glyphs.insert(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_first_font OUTPUT FONT.14 TEXT...\n");
        return 2;
    }
    std::string font;
    if (!read_file(argv[2], font) || font.size() % glyph_size != 0) {
        std::fprintf(stderr, "make_first_font: %s is no font of 28-byte records\n", argv[2]);
        return 1;
    }
    const auto count = static_cast<std::int32_t>(font.size() / glyph_size);
    std::set<std::int32_t> glyphs;
    for (std::int32_t n = 0; n < first_kanji_glyph && n < count; ++n) glyphs.insert(n);
    for (int a = 3; a < argc; ++a) {
        std::string text;
        if (!read_file(argv[a], text)) {
            std::fprintf(stderr, "make_first_font: cannot read %s\n", argv[a]);
            return 1;
        }
        add_glyphs(is_cpp(argv[a]) ? literal_bytes(text) : text, glyphs, count);
    }
    std::vector<std::uint16_t> codes;
    std::string part(font.size(), '\0');
    for (std::int32_t n : glyphs) {
        codes.push_back(tav::jis_to_sjis(tav::jis_of_glyph(n)));
        const std::size_t at = static_cast<std::size_t>(n) * glyph_size;
        part.replace(at, glyph_size, font, at, glyph_size);
    }
    std::set<std::uint16_t> sorted(codes.begin(), codes.end());
    std::string out;
    auto put16 = [&](unsigned v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8 & 0xFF);
    };
    put16(static_cast<unsigned>(sorted.size()));
    for (std::uint16_t c : sorted) put16(c);
    out += part;
    const std::string tmp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary);
        o.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!o) {
            std::fprintf(stderr, "make_first_font: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "make_first_font: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("make_first_font: %zu of %d glyphs\n", sorted.size(), static_cast<int>(count));
    return 0;
}
