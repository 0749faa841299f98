// Shift-JIS and JIS X 0208 codes, the glyph number of a JIS code and the
// code of a glyph.
#include "text/sjis_codes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "screen/font_store.h"
#include "screen/glyph_ranges.h"
#include "screen/row_drawing.h"

namespace {

using namespace tav;

// Two JIS rows share one lead byte, split by the trail: 0x819E ends row 0x21 as 0x217E, and the
// next code, 0x819F, opens row 0x22 as 0x2221. Codes from 0xF040 up come back unchanged.
TEST(Codes, ShiftJisToJis) {
    const struct {
        std::uint16_t sjis, jis;
    } cases[] = {
        {0x8140, 0x2121}, {0x829F, 0x2421}, {0x889F, 0x3021}, {0x9FFC, 0x5E7E},
        {0xE040, 0x5F21}, {0xEAA4, 0x7426}, {0xF040, 0xF040}, {0xFCFC, 0xFCFC},
        {0x817E, 0x215F}, {0x8180, 0x2160},  // the trail bytes on both sides of 0x7F
        {0x817F, 0x2160},                    // 0x7F gives the code of 0x80
        {0x819E, 0x217E}, {0x819F, 0x2221},  // trail 0x9F starts the even row
    };
    for (const auto& c : cases) EXPECT_EQ(sjis_to_jis(c.sjis), c.jis) << std::hex << c.sjis;
}

TEST(Codes, JisToShiftJis) {
    EXPECT_EQ(jis_to_sjis(0x2121), 0x8140);
    EXPECT_EQ(jis_to_sjis(0x3021), 0x889F);
    EXPECT_EQ(jis_to_sjis(0x7426), 0xEAA4);
    EXPECT_EQ(jis_to_sjis(0x5F21), 0xE040);
    EXPECT_EQ(jis_to_sjis(0x215F), 0x817E);
    EXPECT_EQ(jis_to_sjis(0x2160), 0x8180);
}

// Walks all 94 x 94 JIS cells. The round trip starts from JIS because the other direction is not
// one to one: 0x817F and 0x8180 both give 0x2160.
TEST(Codes, EveryJisCodeGoesToValidShiftJisAndBack) {
    for (unsigned h = 0x21; h <= 0x7E; ++h) {
        for (unsigned l = 0x21; l <= 0x7E; ++l) {
            const auto jis = static_cast<std::uint16_t>(h << 8 | l);
            const std::uint16_t sjis = jis_to_sjis(jis);
            const unsigned lead = sjis >> 8, trail = sjis & 0xFF;
            ASSERT_TRUE((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF))
                << std::hex << jis;
            ASSERT_TRUE(trail >= 0x40 && trail <= 0xFC && trail != 0x7F) << std::hex << jis;
            ASSERT_EQ(sjis_to_jis(sjis), jis) << std::hex << jis;
        }
    }
}

// Numbers run on across gaps between ranges: 0x222E is 107 and the next range opens at 0x223A with
// 108. A code inside a gap therefore shares a number with a real glyph, as 0x222F does with
// 0x223A. The 0xF040 case counts on from 0x5021 in rows of 94: 3489 + 160 * 94 + 31 = 18560, far
// beyond the font's last glyph, 6878.
TEST(GlyphIndex, NumbersTheCellsRangeByRange) {
    const struct {
        std::uint16_t code;
        std::int32_t glyph;
    } cases[] = {
        {0x2121, 0},
        {0x217E, 93},
        {0x2221, 94},
        {0x222E, 107},
        {0x223A, 108},
        {0x227E, 146},
        {0x2330, 147},
        {0x2421, 209},
        {0x2473, 291},
        {0x2521, 292},
        {0x3021, 524},
        {0x4F53, 3488},
        {0x5021, 3489},
        {0x7426, 6878},
        {0x222F, 108},  // a gap takes the number the range below gives
        {0x2921, 586},
        {0x2341, 157},
        {0x2361, 183},
        {0x2821, 492},
        {0xF040, 3489 + (0xF0 - 0x50) * 94 + (0x40 - 0x21)},
    };
    for (const auto& c : cases) EXPECT_EQ(glyph_index(c.code), c.glyph) << std::hex << c.code;
}

// The low byte is refused whatever the high byte is, so 0xF020 has no glyph although 0xF040 has a
// number.
TEST(GlyphIndex, LowBytesOutsideTheCellsAndCodesBeforeRowOneHaveNoGlyph) {
    for (unsigned h : {0x00u, 0x21u, 0x30u, 0x7Eu, 0xF0u, 0xFFu}) {
        for (unsigned l : {0x00u, 0x20u, 0x7Fu, 0x80u, 0xFFu}) {
            EXPECT_EQ(glyph_index(static_cast<std::uint16_t>(h << 8 | l)), no_glyph)
                << std::hex << h << ' ' << l;
        }
    }
    EXPECT_EQ(glyph_index(0x2021), no_glyph);
    EXPECT_EQ(glyph_index(0x0121), no_glyph);
    EXPECT_EQ(glyph_index(0x207E), no_glyph);
}

// The fixed pairs sit mostly at the ends of ranges, where a wrong start shows first. They also
// anchor the loop below, which proves just that the two functions agree with each other.
TEST(GlyphOrder, GlyphNumbersGiveTheCodesTheSystemDrawsThemFor) {
    const std::vector<std::pair<int, std::uint16_t>> known = {
        {0, 0x2121},   {93, 0x217E},  {94, 0x2221},   {107, 0x222E},  {108, 0x223A},
        {146, 0x227E}, {147, 0x2330}, {209, 0x2421},  {210, 0x2422},  {291, 0x2473},
        {292, 0x2521}, {524, 0x3021}, {3488, 0x4F53}, {3489, 0x5021}, {6878, 0x7426},
    };
    for (const auto& [glyph, code] : known) {
        EXPECT_EQ(jis_of_glyph(glyph), code) << "glyph " << glyph;
    }
    // The inverse of the font store's own numbering, over the whole font
    // (through 0x7426, the last second-level kanji).
    for (int n = 0; n < 6879; ++n) {
        ASSERT_EQ(glyph_index(jis_of_glyph(n)), n) << "glyph " << n;
    }
    // 47 rows after 0x50 is row 0x7F, so glyph 3489 + 4418 = 7907 has no code and gives zero.
    EXPECT_EQ(jis_of_glyph(3489 + 47 * 94), 0U);  // past row 0x7E
}

}  // namespace
