// The icons the build draws from FONT.14 (tools/make_icons.cpp): every PNG
// and the SVG are compared pixel by pixel with the glyph of 字 in the build's
// font, scaled by whole numbers and padded to a square; a font the glyph is
// missing from makes no icon at all.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

const std::string icon_dir = std::string(TAV_BUILD_DIR) + "/icons";
const std::string font_path = std::string(TAV_DRIVE_C) + "/font/FONT.14";

// 字 is JIS 0x3B7A: row 0x3B of the first-level kanji, which begin at glyph
// 524 with 0x3021, 94 cells a row.
constexpr int kanji_glyph = 524 + (0x3B - 0x30) * 94 + (0x7A - 0x21);

// The expected picture on the 16 x 16 grid: the glyph's 14 lines with one
// blank line above and one below; true is white.
std::vector<bool> expected_grid() {
    const std::string font = test::read_file(font_path);
    std::vector<bool> grid(16 * 16, false);
    for (int line = 0; line < 14; ++line)
        for (int x = 0; x < 16; ++x) {
            const auto byte = static_cast<std::uint8_t>(
                font.at(static_cast<std::size_t>(kanji_glyph * 28 + 2 * line + x / 8)));
            grid[static_cast<std::size_t>((line + 1) * 16 + x)] = (byte >> (7 - x % 8)) & 1;
        }
    return grid;
}

struct Png {
    png_uint_32 width = 0, height = 0;
    std::vector<std::uint8_t> grey;  // one byte a pixel
};

bool read_png(const std::string& path, Png& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_GRAY;
    png.width = image.width;
    png.height = image.height;
    png.grey.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, png.grey.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

TEST(Icons, EachPngIsTheGlyphScaledByAWholeNumberWhiteOnBlack) {
    const std::vector<bool> grid = expected_grid();
    int white = 0;
    for (bool w : grid) white += w;
    ASSERT_GT(white, 20) << "the glyph of 字 in FONT.14 is nearly blank";
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE("tav-" + std::to_string(size) + ".png");
        Png png;
        ASSERT_TRUE(read_png(icon_dir + "/tav-" + std::to_string(size) + ".png", png));
        ASSERT_EQ(png.width, static_cast<png_uint_32>(size));
        ASSERT_EQ(png.height, static_cast<png_uint_32>(size));
        const int scale = size / 16;
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint8_t want =
                    grid[static_cast<std::size_t>(y / scale * 16 + x / scale)] ? 0xFF : 0x00;
                const std::uint8_t got = png.grey[static_cast<std::size_t>(y * size + x)];
                if (got != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{got};
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The SVG's path is read back as rectangles on the 16 x 16 grid.
TEST(Icons, TheSvgDrawsTheSamePixelsOnABlackSquare) {
    const std::string svg = test::read_file(icon_dir + "/tav.svg");
    ASSERT_NE(svg.find("viewBox=\"0 0 16 16\""), std::string::npos) << svg;
    ASSERT_NE(svg.find("shape-rendering=\"crispEdges\""), std::string::npos) << svg;
    ASSERT_NE(svg.find("<rect width=\"16\" height=\"16\" fill=\"#000\"/>"), std::string::npos);
    const std::size_t d = svg.find("<path fill=\"#fff\" d=\"");
    ASSERT_NE(d, std::string::npos) << svg;
    std::vector<bool> drawn(16 * 16, false);
    const char* p = svg.c_str() + d + 21;
    int x = 0, y = 0, w = 0, back = 0, used = 0;
    while (std::sscanf(p, "M%d %dh%dv1h-%dz%n", &x, &y, &w, &back, &used) == 4) {
        ASSERT_EQ(w, back);
        ASSERT_TRUE(x >= 0 && y >= 0 && w > 0 && x + w <= 16 && y < 16) << p;
        for (int i = x; i < x + w; ++i) drawn[static_cast<std::size_t>(y * 16 + i)] = true;
        p += used;
    }
    EXPECT_EQ(*p, '"') << "the path ends in something else: " << p;
    EXPECT_EQ(drawn, expected_grid());
}

TEST(Icons, AFontWithoutTheGlyphMakesNoIcon) {
    test::TempDir dir;
    const struct {
        const char* what;
        std::string font;
    } cases[] = {
        {"a font that ends before the glyph", std::string(28 * 100, '\xFF')},
        {"a font whose glyph is blank", std::string(28 * (kanji_glyph + 1), '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file(dir.file("FONT.14"), c.font);
        const std::string command = std::string(MAKE_ICONS_BIN) + " " + dir.path() + " " +
                                    dir.file("FONT.14") + " 2>/dev/null";
        EXPECT_NE(std::system(command.c_str()), 0);
        EXPECT_FALSE(test::file_exists(dir.file("tav-16.png")));
        EXPECT_FALSE(test::file_exists(dir.file("tav.svg")));
    }
}

}  // namespace
