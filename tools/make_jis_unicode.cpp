// Writes the table of Unicode code points for the 94 x 94 codes of
// JIS X 0208, as glibc's iconv converts them (through EUC-JP), for the
// terminal host to show the screen's characters without converting at run
// time. A code without a character gets 0. Then the codes Windows' code page
// 932 adds to Shift-JIS (NEC's row 13, NEC's selection of IBM's extensions,
// IBM's extensions), as glibc's CP932 converts them, and for each character
// among them the one code CP932 gives it back as.
//   make_jis_unicode OUTPUT.cpp
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "hosts/shared/jis_unicode.h"

namespace {

// One character through `cd` (to or from UTF-32LE): false when it has no
// form there.
bool convert(iconv_t cd, const char* in, std::size_t in_size, unsigned char* out,
             std::size_t out_size, std::size_t& written) {
    char* in_p = const_cast<char*>(in);
    char* out_p = reinterpret_cast<char*>(out);
    std::size_t in_left = in_size;
    std::size_t out_left = out_size;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0)
        return false;
    written = out_size - out_left;
    return true;
}

// The code page 932 tables: false after a message when glibc has no CP932.
bool write_cp932_extensions(std::FILE* out) {
    iconv_t from = iconv_open("UTF-32LE", "CP932");
    iconv_t to = iconv_open("CP932", "UTF-32LE");
    if (from == reinterpret_cast<iconv_t>(-1) || to == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open CP932");
        return false;
    }
    std::array<std::uint16_t, hosts::cp932_extension_codes> unicode{};
    std::vector<hosts::Cp932Code> back;
    for (std::size_t lead = 0; lead < hosts::cp932_extension_leads.size(); ++lead) {
        for (int t = 0; t < hosts::cp932_trails; ++t) {
            const int trail = t < 0x3F ? 0x40 + t : 0x41 + t;  // 0x7F is no trail byte
            const char code[2] = {static_cast<char>(hosts::cp932_extension_leads[lead]),
                                  static_cast<char>(trail)};
            unsigned char u32[8] = {};
            std::size_t n = 0;
            if (!convert(from, code, 2, u32, sizeof u32, n) || n != 4) continue;
            const std::uint32_t u = std::uint32_t{u32[0]} | std::uint32_t{u32[1]} << 8 |
                                    std::uint32_t{u32[2]} << 16 | std::uint32_t{u32[3]} << 24;
            if (u > 0xFFFF) return false;
            unicode[lead * hosts::cp932_trails + static_cast<std::size_t>(t)] =
                static_cast<std::uint16_t>(u);
            // The code this character goes back to, when it is this one.
            unsigned char again[4] = {};
            if (convert(to, reinterpret_cast<const char*>(u32), 4, again, sizeof again, n) &&
                n == 2 && again[0] == static_cast<unsigned char>(code[0]) &&
                again[1] == static_cast<unsigned char>(code[1]))
                back.push_back({static_cast<std::uint16_t>(u),
                                static_cast<std::uint16_t>(again[0] << 8 | again[1])});
        }
    }
    std::sort(back.begin(), back.end(), [](const hosts::Cp932Code& a, const hosts::Cp932Code& b) {
        return a.unicode < b.unicode;
    });
    if (back.size() != hosts::cp932_back_codes) {
        std::fprintf(stderr,
                     "make_jis_unicode: %zu characters go back to code page 932's codes, "
                     "not %zu\n",
                     back.size(), hosts::cp932_back_codes);
        return false;
    }
    std::fprintf(out,
                 "\n// Made from glibc's CP932 table.\n"
                 "const std::array<std::uint16_t, cp932_extension_codes> cp932_extension_unicode "
                 "= {\n");
    for (std::size_t i = 0; i < unicode.size(); ++i)
        std::fprintf(out, "%s0x%04X,", i % 12 == 0 ? "\n    " : " ", unicode[i]);
    std::fprintf(out, "\n};\n\nconst std::array<Cp932Code, cp932_back_codes> cp932_back = {{\n");
    for (std::size_t i = 0; i < back.size(); ++i)
        std::fprintf(out, "%s{0x%04X, 0x%04X},", i % 4 == 0 ? "\n    " : " ", back[i].unicode,
                     back[i].code);
    std::fprintf(out, "\n}};\n");
    iconv_close(from);
    iconv_close(to);
    return true;
}

}  // namespace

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
    std::fprintf(out, "\n};\n");
    iconv_close(cd);
    if (!write_cp932_extensions(out)) return 1;
    std::fprintf(out, "\n}  // namespace hosts\n");
    if (std::fclose(out) != 0 || mapped < 6000) {
        std::fprintf(stderr, "make_jis_unicode: %d codes mapped\n", mapped);
        return 1;
    }
    return 0;
}
