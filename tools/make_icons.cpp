// make_icons: draws TAV's icon from the editor's own font: the glyph of 字
// ("character", JIS 0x3B7A) as FONT.14 holds it, its 16 x 14 pixels white on
// black, each font pixel a square of n x n screen pixels (nearest neighbour,
// no smoothing), with n blank lines above and below so that the picture is
// square (16n x 16n).
//
//   make_icons OUT_DIR FONT.14 [ICON_SOURCE]
//
// writes into OUT_DIR (the build runs it into <build>/icons/, and what else
// uses the icon takes it from there under these names):
//   tav-16.png tav-32.png tav-48.png tav-64.png tav-128.png tav-256.png
//       8-bit greyscale PNGs of 16n pixels a side, n = 1, 2, 3, 4, 8, 16;
//   tav.svg
//       the same picture drawn on a 16 x 16 grid, one path of squares,
//       with crisp edges at any size.
// and, when ICON_SOURCE is named, that C++ file: the same 16 x 16 picture
// as the window host's icon (hosts/window/window_icon.h), built into the
// window's module so that no file needs finding at run time.
// Each file is written to NAME.tmp and renamed, so a failed run leaves no
// short file.
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/glyph_ranges.h"

namespace {

constexpr int glyph_size = 28;   // bytes per FONT.14 record
constexpr int glyph_width = 16;  // pixels
constexpr int glyph_lines = 14;
constexpr int icon_grid = 16;  // font pixels on each side of the square icon
constexpr int top_margin = (icon_grid - glyph_lines) / 2;              // blank font lines above
constexpr std::uint16_t icon_code = 0x3B7A;                            // 字
constexpr std::array<int, 6> icon_sizes = {16, 32, 48, 64, 128, 256};  // pixels

using Glyph = std::array<std::uint8_t, glyph_size>;

constexpr bool whole_multiples() {
    for (int size : icon_sizes)
        if (size % icon_grid != 0) return false;
    return true;
}
static_assert(whole_multiples(), "each size scales the font's pixels by a whole number");

// Whether the icon's font pixel (x, y) of the 16 x 16 grid is white.
bool icon_pixel(const Glyph& glyph, int x, int y) {
    const int line = y - top_margin;
    if (line < 0 || line >= glyph_lines) return false;
    return (glyph[static_cast<std::size_t>(2 * line + x / 8)] >> (7 - x % 8)) & 1;
}

bool rename_into_place(const std::string& tmp, const std::string& path) {
    if (std::rename(tmp.c_str(), path.c_str()) == 0) return true;
    std::perror(path.c_str());
    std::remove(tmp.c_str());
    return false;
}

bool write_png(const std::string& path, const Glyph& glyph, int size) {
    const int scale = size / icon_grid;
    const auto side = static_cast<std::size_t>(size);
    std::vector<std::uint8_t> pixels(side * side);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)] =
                icon_pixel(glyph, x / scale, y / scale) ? 0xFF : 0x00;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_GRAY;
    const std::string tmp = path + ".tmp";
    const bool ok = png_image_write_to_file(&image, tmp.c_str(), 0, pixels.data(), 0, nullptr);
    if (!ok) std::fprintf(stderr, "make_icons: %s: %s\n", tmp.c_str(), image.message);
    png_image_free(&image);
    if (!ok) {
        std::remove(tmp.c_str());
        return false;
    }
    return rename_into_place(tmp, path);
}

// Writes `text` to PATH.tmp and renames it to PATH.
bool write_text_file(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "w");
    if (!out) {
        std::perror(tmp.c_str());
        return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
        std::perror(tmp.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    return rename_into_place(tmp, path);
}

// The SVG: a black square and the white pixels as one path, each run of
// white pixels on a line one rectangle.
bool write_svg(const std::string& path, const Glyph& glyph) {
    const std::string side = std::to_string(icon_grid);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(icon_sizes.back()) + "\" height=\"" +
                      std::to_string(icon_sizes.back()) + "\" viewBox=\"0 0 " + side + " " + side +
                      "\" shape-rendering=\"crispEdges\">\n<title>TAV</title>\n<rect width=\"" +
                      side + "\" height=\"" + side + "\" fill=\"#000\"/>\n<path fill=\"#fff\" d=\"";
    for (int y = 0; y < icon_grid; ++y) {
        for (int x = 0; x < icon_grid;) {
            if (!icon_pixel(glyph, x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < icon_grid && icon_pixel(glyph, end, y)) ++end;
            const std::string run = std::to_string(end - x);
            svg += 'M';
            svg += std::to_string(x);
            svg += ' ';
            svg += std::to_string(y);
            svg += 'h';
            svg += run;
            svg += "v1h-";
            svg += run;
            svg += 'z';
            x = end;
        }
    }
    svg += "\"/>\n</svg>\n";
    return write_text_file(path, svg);
}

// The window's icon as C++: a 16-bit word a line of the 16 x 16 grid, the
// most significant bit leftmost, set where the picture is white.
bool write_icon_source(const std::string& path, const Glyph& glyph) {
    std::array<char, 96> line{};
    std::snprintf(line.data(), line.size(), "%04X", icon_code);
    std::string source =
        std::string("// Made by tools/make_icons from FONT.14: the glyph of JIS ") + line.data() +
        ", the picture\n"
        "// of the icons in <build>/icons/.\n"
        "#include \"hosts/window/window_icon.h\"\n\n"
        "namespace hosts {\n\n"
        "const std::array<std::uint16_t, window_icon_grid> window_icon_lines = {{\n";
    for (int y = 0; y < icon_grid; ++y) {
        unsigned bits = 0;
        for (int x = 0; x < icon_grid; ++x)
            if (icon_pixel(glyph, x, y)) bits |= 0x8000u >> x;
        std::snprintf(line.data(), line.size(), "    0x%04X,\n", bits);
        source += line.data();
    }
    source += "}};\n\n}  // namespace hosts\n";
    return write_text_file(path, source);
}

}  // namespace

int main(int argc, char** argv) {
    static_assert(glyph_width == icon_grid, "the glyph's width is the icon's");
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_icons OUT_DIR FONT.14 [ICON_SOURCE]\n");
        return 1;
    }
    const std::string dir = argv[1];
    Glyph glyph{};
    FILE* font = std::fopen(argv[2], "rb");
    const long offset = static_cast<long>(tav::glyph_of_jis(icon_code)) * glyph_size;
    const bool read = font && std::fseek(font, offset, SEEK_SET) == 0 &&
                      std::fread(glyph.data(), 1, glyph.size(), font) == glyph.size();
    if (font) std::fclose(font);
    if (!read) {
        std::fprintf(stderr, "make_icons: %s: no glyph %d for JIS %04X\n", argv[2],
                     tav::glyph_of_jis(icon_code), icon_code);
        return 1;
    }
    bool blank = true;
    for (std::uint8_t b : glyph) blank = blank && b == 0;
    if (blank) {
        std::fprintf(stderr, "make_icons: %s: the glyph of JIS %04X is blank\n", argv[2],
                     icon_code);
        return 1;
    }
    for (int size : icon_sizes) {
        static_assert(icon_sizes[0] == icon_grid, "the smallest icon is one pixel a font pixel");
        if (!write_png(dir + "/tav-" + std::to_string(size) + ".png", glyph, size)) return 1;
    }
    if (!write_svg(dir + "/tav.svg", glyph)) return 1;
    if (argc == 4 && !write_icon_source(argv[3], glyph)) return 1;
    std::printf("make_icons: %zu PNGs and an SVG of JIS %04X in %s\n", icon_sizes.size(), icon_code,
                dir.c_str());
    return 0;
}
