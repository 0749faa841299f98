// Writing the screen to a file: video memory put in line order, then a
// binary PBM or a PNG through libpng. What the screen shows is the
// system's; when it is written is the host's. libpng (and the zlib and
// libm it brings) is loaded only when a PNG is written, so that no other
// run of the program pays for loading it or keeps its pages.
#include "hosts/script/screen_file.h"

#include <dlfcn.h>
#include <png.h>

#include <cstdio>
#include <cstring>

#include "hosts/shared/screen_pixels.h"
#include "platform/console.h"

namespace hosts {

static_assert(screen_bytes == 16000, "640 x 200 pixels at one bit each");

static std::array<std::uint8_t, pc::screen_width * pc::screen_height>
    png_pixels{};  // 1 byte a pixel

void screen_in_line_order(ScreenBits& bits) {
    for (int y = 0; y < pc::screen_height; ++y)
        std::memcpy(bits.data() + static_cast<std::size_t>(y) * pc::bytes_per_line,
                    pc::video_memory.data() + pc::video_offset(0, y), pc::bytes_per_line);
}

static bool ends_with_png(const char* path) {
    std::size_t n = std::strlen(path);
    return n >= 4 && std::strcmp(path + n - 4, ".png") == 0;
}

static bool write_pbm(const char* path, const ScreenBits& bits) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool ok = std::fprintf(file, "P4\n%d %d\n", pc::screen_width, pc::screen_height) > 0;
    ok = ok && std::fwrite(bits.data(), 1, bits.size(), file) == bits.size();
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

static bool write_png(const char* path, const ScreenBits& bits) {
    for (std::size_t y = 0; y < pc::screen_height; ++y)
        line_pixels<std::uint8_t>(bits.data() + y * pc::bytes_per_line, 0xFF, 0x00,
                                  png_pixels.data() + y * pc::screen_width);
    // The library the build was made with, by its soname.
    static_assert(PNG_LIBPNG_VER_SONUM == 16, "libpng16.so.16 is the library of png.h");
    static void* library = dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        pc::error_printf("tav: cannot write a PNG: %s\n", dlerror());
        return false;
    }
    auto* write_to_file = reinterpret_cast<decltype(&png_image_write_to_file)>(
        dlsym(library, "png_image_write_to_file"));
    auto* free_image =
        reinterpret_cast<decltype(&png_image_free)>(dlsym(library, "png_image_free"));
    if (write_to_file == nullptr || free_image == nullptr) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = pc::screen_width;
    image.height = pc::screen_height;
    image.format = PNG_FORMAT_GRAY;
    bool ok = write_to_file(&image, path, 0, png_pixels.data(), 0, nullptr) != 0;
    free_image(&image);
    return ok;
}

bool write_screen_file(const char* path) {
    ScreenBits bits{};
    screen_in_line_order(bits);
    return ends_with_png(path) ? write_png(path, bits) : write_pbm(path, bits);
}

}  // namespace hosts
