/*
 * Makes font and character data whose cells carry their own number, and turns a drawn screen back
 * into those numbers. A reader takes the number from a cell's first bytes, builds the fixture cell
 * for it again and accepts it only when every byte agrees. Video memory and PBM files both become
 * a Screen, so the same readers serve either, and `row_text` joins their results into one string.
 */
#include "support/fixtures.h"

#include <cstdio>
#include <cstring>

#include "platform/video_memory.h"
#include "screen/glyph_ranges.h"
#include "text/sjis_codes.h"

namespace test {

// The number has 16 bits to live in: glyph 300 starts with 0x01, 0x2C. The mixed bytes keep only
// the low eight bits of their sums.
GlyphRecord fixture_glyph(int n) {
    GlyphRecord g{};
    g[0] = static_cast<std::uint8_t>(n >> 8);
    g[1] = static_cast<std::uint8_t>(n & 0xFF);
    g[2] = 0xFF;
    g[3] = 0xFF;
    for (std::size_t j = 2; j < 13; ++j) {
        g[2 * j] = static_cast<std::uint8_t>(static_cast<std::size_t>(n) * 7 + j * 29);
        g[2 * j + 1] = static_cast<std::uint8_t>(static_cast<std::size_t>(n) * 13 + j * 53);
    }
    g[26] = 0x80;
    g[27] = 0x01;
    return g;
}

std::string fixture_font(int count) {
    std::string file;
    for (int n = 0; n < count; ++n) {
        GlyphRecord g = fixture_glyph(n);
        file.append(reinterpret_cast<const char*>(g.data()), g.size());
    }
    return file;
}

CharCell fixture_char(std::uint8_t c) {
    CharCell cell{};
    cell[0] = c;
    // The complement keeps code 0 from looking like a blank cell: its second row is 0xFF.
    cell[1] = static_cast<std::uint8_t>(~c);
    for (std::size_t r = 2; r < 8; ++r) cell[r] = static_cast<std::uint8_t>(c * 37u + r * 71);
    return cell;
}

std::string fixture_charset() {
    std::string set;
    for (int c = 0; c < 256; ++c) {
        CharCell cell = fixture_char(static_cast<std::uint8_t>(c));
        set.append(reinterpret_cast<const char*>(cell.data()), cell.size());
    }
    return set;
}

Screen screen_from_video_memory() {
    Screen s;
    for (int y = 0; y < 200; ++y) {
        // Each line's place comes from `video_offset`, while Screen packs lines one after another,
        // so the copy goes line by line.
        std::memcpy(&s.bits[Screen::at(0, y)], &pc::video_memory[pc::video_offset(0, y)], 80);
    }
    return s;
}

// The header must match byte for byte, so a PBM with a comment in it is refused. After a short
// read `screen` may already be partly overwritten.
bool screen_from_pbm(const std::string& path, Screen& screen) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    char header[16] = {};
    static const char expected[] = "P4\n640 200\n";
    bool ok = std::fread(header, 1, sizeof expected - 1, f) == sizeof expected - 1 &&
              std::memcmp(header, expected, sizeof expected - 1) == 0 &&
              std::fread(screen.bits.data(), 1, screen.bits.size(), f) == screen.bits.size();
    std::fclose(f);
    return ok;
}

// Nothing checks bounds here: x + 15 and y + 13 must still be on the screen.
GlyphRecord glyph_cell(const Screen& screen, int x, int y) {
    GlyphRecord g{};
    for (int j = 0; j < 14; ++j) {
        const auto at = static_cast<std::size_t>(2 * j);
        g[at] = screen.byte(x, y + j);
        g[at + 1] = screen.byte(x + 8, y + j);
    }
    return g;
}

CharCell char_cell(const Screen& screen, int x, int y) {
    CharCell c{};
    for (std::size_t r = 0; r < c.size(); ++r) c[r] = screen.byte(x, y + static_cast<int>(r));
    return c;
}

int fixture_glyph_at(const Screen& screen, int x, int y) {
    GlyphRecord g = glyph_cell(screen, x, y);
    int n = g[0] * 256 + g[1];
    // A blank cell reads as n = 0, but glyph 0 has its second line set, so the comparison fails
    // and gives -1.
    return g == fixture_glyph(n) ? n : -1;
}

int fixture_char_at(const Screen& screen, int x, int y) {
    CharCell cell = char_cell(screen, x, y);
    return cell == fixture_char(cell[0]) ? cell[0] : -1;
}

bool area_blank(const Screen& screen, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (screen.pixel(x, y)) return false;
    return true;
}

namespace {

// The Shift-JIS code of glyph n of a font in the editor's glyph order.
unsigned sjis_of_glyph(int n) {
    return tav::jis_to_sjis(tav::jis_of_glyph(n));
}

}  // namespace

std::string row_text(const Screen& screen, int row) {
    std::string text;
    const int y = row_y(row);
    for (int x = 8; x + 8 <= 640;) {
        // The wide cell is tried first, except at x = 632, where only a half-width one fits.
        int glyph = x + 16 <= 640 ? fixture_glyph_at(screen, x, y) : -1;
        if (glyph >= 0) {
            unsigned code = sjis_of_glyph(glyph);
            text.push_back(static_cast<char>(code >> 8));
            text.push_back(static_cast<char>(code & 0xFF));
            x += 16;
            continue;
        }
        int c = fixture_char_at(screen, x, y + 4);
        if (c >= 0) {
            text.push_back(static_cast<char>(c));
        } else if (area_blank(screen, x, y, x + 7, y + 15)) {
            break;
        } else {
            text.push_back('?');
        }
        // An unknown cell advances by 8 pixels only, so a 16-pixel one can give two '?'.
        x += 8;
    }
    return text;
}

}  // namespace test
