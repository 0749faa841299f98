// Writes the table of Unicode code points for the 94 x 94 codes of
// JIS X 0208, as glibc's iconv converts them (through EUC-JP), for the
// terminal host to show the screen's characters without converting at run
// time. A code without a character gets 0.
//   make_jis_unicode OUTPUT.cpp
#include <iconv.h>

#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    iconv_t cd = iconv_open("UTF-32LE", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open EUC-JP");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Made by tools/make_jis_unicode from glibc's EUC-JP table.\n"
                 "#include \"hosts/shared/jis_unicode.h\"\n\n"
                 "namespace hosts {\n\n"
                 "const std::array<std::uint16_t, jis_codes> jis_unicode = {\n");
    int mapped = 0;
    for (int i = 0; i < 94 * 94; ++i) {
        char in[2] = {static_cast<char>(0xA1 + i / 94), static_cast<char>(0xA1 + i % 94)};
        unsigned char bytes[8] = {};
        char* in_p = in;
        char* out_p = reinterpret_cast<char*>(bytes);
        std::size_t in_left = sizeof in;
        std::size_t out_left = sizeof bytes;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::uint32_t u = 0;
        if (iconv(cd, &in_p, &in_left, &out_p, &out_left) != static_cast<std::size_t>(-1) &&
            out_left == 4) {
            u = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
        }
        if (u > 0xFFFF) {
            std::fprintf(stderr, "JIS code %d maps outside the BMP (U+%X)\n", i, u);
            return 1;
        }
        mapped += u != 0;
        std::fprintf(out, "%s0x%04X,", i % 12 == 0 ? "\n    " : " ", u);
    }
    std::fprintf(out, "\n};\n\n}  // namespace hosts\n");
    iconv_close(cd);
    if (std::fclose(out) != 0 || mapped < 6000) {
        std::fprintf(stderr, "make_jis_unicode: %d codes mapped\n", mapped);
        return 1;
    }
    return 0;
}
