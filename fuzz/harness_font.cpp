/*
 * Builds a font file from the input, loads it into the font store under test and draws glyphs over
 * a patterned screen. Each draw is checked twice: the store's glyph number against an independent
 * table, then the video memory against a picture built from the font bytes. The first mismatch
 * ends the run and becomes the returned text. The store and the exit handler are process-wide, so
 * they are set before loading and put back after the last glyph.
 */
#include "harness_font.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "control/startup.h"
#include "harness_common.h"
#include "platform/host_link.h"
#include "platform/video_memory.h"
#include "screen/font_store.h"

namespace fuzz {

std::uint64_t glyphs_drawn = 0;

namespace {

struct FontEnded {
    int status;
};
// Turns an end of the process inside the store into an exception, so the run can report it as a
// fault and still reach its cleanup.
[[noreturn]] void throw_font_end(int status) {
    throw FontEnded{status};
}

// Glyph numbers as the font's layout gives them, written out again here
// so that the store's own table is checked too: -1 for no glyph.
long expected_glyph(std::uint16_t code) {
    static constexpr std::array<std::pair<std::uint16_t, long>, 18> ranges = {{
        {0x2121, 0},
        {0x223A, 108},
        {0x224A, 116},
        {0x225C, 123},
        {0x2272, 138},
        {0x227E, 146},
        {0x2330, 147},
        {0x2341, 157},
        {0x2361, 183},
        {0x2421, 209},
        {0x2521, 292},
        {0x2621, 378},
        {0x2641, 402},
        {0x2721, 426},
        {0x2751, 459},
        {0x2821, 492},
        {0x3021, 524},
        {0x5021, 3489},
    }};
    const int l = code & 0xFF;
    // The lower bound on the code also guarantees that the first range applies, so the search
    // below needs no not-found case.
    if (l < 0x21 || l > 0x7E || code < 0x2121) return -1;
    std::size_t r = 0;
    while (r + 1 < ranges.size() && ranges[r + 1].first <= code) ++r;
    // A row counts 94 cells from the start of the last range not above the code: 0x222E is one row
    // and 13 cells past 0x2121, giving 0 + 94 + 13 = 107.
    return ranges[r].second + ((code >> 8) - (ranges[r].first >> 8)) * 94 +
           (l - (ranges[r].first & 0xFF));
}

}  // namespace

std::string run_font_case(const std::uint8_t* data, std::size_t size) {
    static const std::string root = scratch_dir("font");
    static const std::string directory = scratch_dir("font/font");
    if (size < 4) return "";
    const std::size_t draws = data[0] % 64;
    const std::size_t font_length =
        static_cast<std::size_t>(data[1] | data[2] << 8 | data[3] << 16) % 200000;
    std::size_t p = 4;
    const std::uint8_t* places = data + p;
    // Whole four-byte records only: with 14 input bytes and 5 draws asked for, 10 / 4 gives 2
    // places and the last 2 bytes become the font pattern.
    const std::size_t place_count = std::min(draws, (size - p) / 4);
    p += 4 * place_count;
    std::string font;
    const std::string pattern(reinterpret_cast<const char*>(data + p), size - p);
    // An empty pattern would never lengthen the font and the loop would not end; the font file is
    // then empty.
    if (!pattern.empty()) {
        while (font.size() < font_length) font += pattern;
    }
    font.resize(std::min(font.size(), font_length));
    put_file(directory + "/FONT.14", font);

    tav::reset_font_store();
    setenv("TAV_DRIVE_C", root.c_str(), 1);
    setenv("TAV_DRIVE_D", root.c_str(), 1);
    // The program's drive D: holds no \font directory: the file comes from
    // the fallback path on C:.
    std::snprintf(tav::font_path.data(), tav::font_path.size(), "D:\\font\\font.14");
    pc::set_exit_handler(throw_font_end);
    std::string fault;
    try {
        tav::load_font();
        for (std::size_t i = 0; i < place_count && fault.empty(); ++i) {
            const std::uint8_t* g = places + 4 * i;
            const std::uint16_t code = static_cast<std::uint16_t>(g[0] << 8 | g[1]);
            // The largest x is 624 and the largest y 186, so a cell of 16 by 14 pixels ends at 639
            // and 199.
            const int x = (g[2] % 79) * 8;
            const int y = (g[3] * 2) % 188;
            // The screen holds a pattern, the cell is blanked as row
            // drawing blanks it; the glyph must land in the cell only.
            for (std::size_t b = 0; b < pc::video_memory_size; ++b) {
                pc::video_memory[b] = static_cast<std::uint8_t>(b * 7 + i);
            }
            for (int line = 0; line < 14; ++line) {
                pc::video_memory[pc::video_offset(x, y + line)] = 0;
                pc::video_memory[pc::video_offset(x + 8, y + line)] = 0;
            }
            const auto before = pc::video_memory;
            tav::draw_glyph(code, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
            ++glyphs_drawn;
            if (tav::glyph_index(code) != expected_glyph(code)) {
                fault = "glyph_index of " + std::to_string(code) + " is " +
                        std::to_string(tav::glyph_index(code));
                break;
            }
            // A glyph from the second-level kanji on that the file does not
            // hold, and every code of row 13 (NEC's signs), show the stand-in
            // 〓 (glyph 107, code 0x222E) instead.
            const auto in_file = [&](long glyph) {
                // A record is 14 lines of 2 bytes, and a partly present one counts as missing:
                // glyph 107 needs 108 * 28 = 3024 bytes.
                return glyph >= 0 && static_cast<std::size_t>(glyph + 1) * 28 <= font.size();
            };
            long n = expected_glyph(code);
            if ((n >= 3489 && !in_file(n)) || (code >> 8) == 0x2D) n = 107;
            const bool whole = in_file(n);
            auto expected = before;
            for (int line = 0; line < 14; ++line) {
                for (int half = 0; half < 2; ++half) {
                    expected[pc::video_offset(x + 8 * half, y + line)] =
                        whole ? static_cast<std::uint8_t>(
                                    font[static_cast<std::size_t>(n * 28 + 2 * line + half)])
                              : 0;
                }
            }
            for (std::size_t b = 0; b < pc::video_memory_size && fault.empty(); ++b) {
                if (pc::video_memory[b] != expected[b]) {
                    fault = "code " + std::to_string(code) + " at (" + std::to_string(x) + ", " +
                            std::to_string(y) + ") with a font of " + std::to_string(font.size()) +
                            " bytes: video byte " + std::to_string(b) + " is " +
                            std::to_string(pc::video_memory[b]) + ", not " +
                            std::to_string(expected[b]);
                }
            }
        }
    } catch (const FontEnded& end) {
        fault = "load_font ended the process with status " + std::to_string(end.status);
    }
    pc::set_exit_handler(nullptr);
    tav::reset_font_store();
    return fault;
}

const Harness font_harness{run_font_case, "glyphs drawn",
                           [] { return std::uint64_t{glyphs_drawn}; }};

}  // namespace fuzz
