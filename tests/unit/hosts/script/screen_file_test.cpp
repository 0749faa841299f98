// Screen files: the PBM byte for byte for a known pattern of pixels in both
// banks, and the PNG read back through libpng.
#include "hosts/script/screen_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "platform/video_memory.h"
#include "support/temp_dir.h"

namespace {

// Pixels on even and odd lines, at both edges of the screen.
void draw_pattern() {
    pc::video_memory.fill(0);
    // A byte covers eight pixels with the leftmost in the highest bit, so 0x80 at x 0 lights pixel
    // 0 and 0x01 at x 632 lights pixel 639.
    pc::video_memory[pc::video_offset(0, 0)] = 0x80;      // (0, 0)
    pc::video_memory[pc::video_offset(632, 1)] = 0x01;    // (639, 1)
    pc::video_memory[pc::video_offset(16, 2)] = 0xF0;     // (16..19, 2)
    pc::video_memory[pc::video_offset(8, 199)] = 0x81;    // (8, 199), (15, 199)
    pc::video_memory[pc::video_offset(320, 100)] = 0xFF;  // (320..327, 100)
}

// Restates draw_pattern as coordinates, independent of the memory layout; the two have to be
// changed together.
bool pattern_pixel(int x, int y) {
    return (x == 0 && y == 0) || (x == 639 && y == 1) || (y == 2 && x >= 16 && x <= 19) ||
           (y == 199 && (x == 8 || x == 15)) || (y == 100 && x >= 320 && x <= 327);
}

TEST(ScreenFile, PbmHoldsTheLinesInScreenOrder) {
    test::TempDir dir;
    draw_pattern();
    std::string path = dir.file("screen.pbm");
    ASSERT_TRUE(hosts::write_screen_file(path.c_str()));
    // A line is 640 / 8 = 80 bytes, and 200 lines make 16000. The header before them is 3 + 8 = 11
    // bytes.
    std::string expected = "P4\n640 200\n" + std::string(16000, '\0');
    const std::size_t header = 11;
    expected[header + 0] = '\x80';
    expected[header + 80 * 1 + 79] = '\x01';
    expected[header + 80 * 2 + 2] = '\xF0';
    expected[header + 80 * 199 + 1] = '\x81';
    expected[header + 80 * 100 + 40] = '\xFF';
    EXPECT_EQ(test::read_file(path), expected);
}

TEST(ScreenFile, PngIsWhiteOnBlack) {
    test::TempDir dir;
    draw_pattern();
    std::string path = dir.file("screen.png");
    ASSERT_TRUE(hosts::write_screen_file(path.c_str()));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 200u);
    // The format must be set between the two read calls, since PNG_IMAGE_SIZE depends on it. Gray
    // gives one byte per pixel however the file stores them.
    image.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0)
        << image.message;
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) {
            int expected = pattern_pixel(x, y) ? 255 : 0;
            const int got = pixels[static_cast<std::size_t>(y * 640 + x)];
            // Counts every wrong pixel but prints only the first five, so a wholly wrong picture
            // does not flood the log.
            if (got != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << got;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(ScreenFile, UnwritablePlaceFails) {
    test::TempDir dir;
    // Missing parent directories are not created; both formats report failure through the return
    // value.
    EXPECT_FALSE(hosts::write_screen_file(dir.file("no/such/dir/screen.pbm").c_str()));
    EXPECT_FALSE(hosts::write_screen_file(dir.file("no/such/dir/screen.png").c_str()));
}

}  // namespace
