// The full-width form of half-width bytes and the hiragana/katakana toggle.
// Expected codes come from the C library's Shift-JIS converter, not from the
// arithmetic under test.
#include "input/char_forms.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cstring>
#include <string>

#include "support/input_session.h"

namespace {

using test::hex;
using test::sjis;

// Packs the converted pair lead byte first: Ａ converts to 82 60 and gives 0x8260. A text that does
// not convert to exactly two bytes records a failure and gives 0, so s[1] is not read from a short
// string.
std::uint16_t sjis_code(const std::string& utf8) {
    std::string s = sjis(utf8);
    EXPECT_EQ(s.size(), 2u) << utf8;
    if (s.size() != 2) return 0;
    // char may be signed. Without the casts a second byte from 0x80 up would sign-extend and
    // overwrite the lead byte with ones.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[0]) << 8 |
                                      static_cast<std::uint8_t>(s[1]));
}

// UTF-8 of a code point from U+0800 to U+FFFF.
std::string utf8_of(char32_t cp) {
    // The code point is split into 4, 6 and 6 bits: U+FF21 gives EF BC A1. A value above U+FFFF
    // would spill into the marker bits of the first byte.
    std::string r;
    r += static_cast<char>(0xE0 | (cp >> 12));
    r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (cp & 0x3F));
    return r;
}

// Every byte with a full-width partner, and the partner as Unicode text.
struct Partner {
    std::uint8_t half;
    const char* full;
};
constexpr Partner Partners[] = {
    {' ', "\u3000"}, {'!', "！"},  {'"', "”"},   {'#', "＃"},  {'$', "＄"},  {'%', "％"},
    {'&', "＆"},     {'\'', "’"},  {'(', "（"},  {')', "）"},  {'*', "＊"},  {'+', "＋"},
    {',', "，"},     {'-', "−"},   {'.', "．"},  {'/', "／"},  {':', "："},  {';', "；"},
    {'<', "＜"},     {'=', "＝"},  {'>', "＞"},  {'?', "？"},  {'@', "＠"},  {'[', "［"},
    {'\\', "￥"},    {']', "］"},  {'^', "＾"},  {'_', "＿"},  {'`', "‘"},   {'{', "｛"},
    {'|', "｜"},     {'}', "｝"},  {'~', "〜"},  {0xA1, "。"}, {0xA2, "「"}, {0xA3, "」"},
    {0xA4, "、"},    {0xA5, "・"}, {0xB0, "ー"}, {0xDE, "゛"}, {0xDF, "゜"},
};

TEST(ToFullWidthChar, EveryByteValue) {
    std::array<std::uint16_t, 256> expected{};
    // A byte without a full-width partner is expected back as its own value. The lines below
    // overwrite the entries that have one.
    for (std::size_t c = 0; c < expected.size(); ++c) expected[c] = static_cast<std::uint16_t>(c);
    for (char32_t i = 0; i < 26; ++i) expected['A' + i] = sjis_code(utf8_of(U'\uFF21' + i));
    for (char32_t i = 0; i < 26; ++i) expected['a' + i] = sjis_code(utf8_of(U'\uFF41' + i));
    for (char32_t i = 0; i < 10; ++i) expected['0' + i] = sjis_code(utf8_of(U'\uFF10' + i));
    for (const Partner& p : Partners) expected[p.half] = sjis_code(p.full);

    for (std::size_t c = 0; c < expected.size(); ++c) {
        EXPECT_EQ(tav::to_full_width_char(static_cast<std::uint8_t>(c)), expected[c])
            << "byte " << c;
    }
    // Every printable ASCII character has a full-width form.
    for (std::uint8_t c = 0x20; c < 0x7F; ++c)
        EXPECT_GT(tav::to_full_width_char(c), 0xFF) << int{c};
}

TEST(FullWidthSymbols, PositionsAndFillers) {
    // The zero at 88 has to be there before strlen may run; the length of 88 then shows that no
    // zero comes earlier.
    ASSERT_EQ(tav::FullWidthSymbols[88], 0);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(tav::FullWidthSymbols.data())), 88u);
    int partners = 0;
    for (std::size_t i = 0; i < 88; ++i) {
        std::uint8_t b = tav::FullWidthSymbols[i];
        if (b == ' ') continue;
        ++partners;
        // The index gives the code: 0xA4, whose partner 、 is 0x8141, sits at position 1. Skipping
        // spaces also skips the real one at position 0, hence 40 here against 41 rows in Partners.
        EXPECT_EQ(tav::to_full_width_char(b), 0x8140 + i) << "position " << i;
    }
    EXPECT_EQ(partners, 40);  // and the space at position 0
    EXPECT_EQ(tav::FullWidthSymbols[0], ' ');
    EXPECT_EQ(tav::FullWidthSymbols[63], ' ');  // 0x817F is no code
}

struct FullWidthCase {
    const char* name;
    std::string in;
    std::string out;
    std::uint16_t result;
};

TEST(ToFullWidth, Cases) {
    const FullWidthCase cases[] = {
        {"small letters", "abc", sjis("ａｂｃ"), 3},
        {"capitals", "ABC", sjis("ＡＢＣ"), 3},
        {"digits", "123", sjis("１２３"), 3},
        {"vertical bar", "x|", sjis("ｘ｜"), 2},
        {"punctuation", ",.-/", sjis("，．−／"), 4},
        {"space", " ", sjis("\u3000"), 1},
        {"empty", "", "", 0},
        {"seventeen bytes", std::string(17, 'a'), sjis("ａａａａａａａａａａａａａａａａａ"), 17},
        {"eighteen bytes", std::string(18, 'a'), std::string(18, 'a'), 0},
        {"double-byte passes whole", sjis("か") + "x", sjis("かｘ"), 3},
        {"kana letter carries the next byte",
         "\xB1"
         "a",
         "\xB1"
         "a",
         2},
        {"kana letter last takes the zero", "a\xB1", sjis("ａ") + "\xB1", 2},
        {"control code carries",
         "\x1F"
         "b",
         "\x1F"
         "b",
         2},
        {"kana punctuation", "\xA4\xA1", sjis("、。"), 2},
    };
    // The result counts input bytes, so か and x give 3. Seventeen bytes are converted, giving 34;
    // eighteen are left as they were with result 0. A byte such as 0xB1 or 0x1F is copied together
    // with the byte after it, which is why the letter there stays half-width.
    for (const FullWidthCase& c : cases) {
        std::array<std::uint8_t, 64> buffer;
        // The fill makes a write beyond the result visible in the loop at the end of the case.
        buffer.fill(0xEE);
        std::memcpy(buffer.data(), c.in.data(), c.in.size());
        buffer[c.in.size()] = 0;
        EXPECT_EQ(tav::to_full_width(buffer.data()), c.result) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), c.out)
            << c.name << ": " << hex(reinterpret_cast<const char*>(buffer.data()));
        // The result takes at most 34 bytes and its zero.
        for (std::size_t i = 35; i < buffer.size(); ++i) {
            if (i > c.in.size()) {
                EXPECT_EQ(buffer[i], 0xEE) << c.name << " byte " << i;
            }
        }
    }
}

// m counts bytes, so one kana is 2. The result is cut at the size of the input, not at m, which
// keeps the characters past m in view.
std::string toggled(std::string s, std::size_t m) {
    std::array<std::uint8_t, 48> buffer{};
    std::memcpy(buffer.data(), s.data(), s.size());
    tav::toggle_kana_form(buffer.data(), static_cast<std::uint16_t>(m));
    return std::string(reinterpret_cast<const char*>(buffer.data()), s.size());
}

// Adding 0x60 maps か U+304B to カ U+30AB. The Shift-JIS distance is not constant: katakana codes
// skip 0x837F, so ミ is 0x837E and ム is 0x8380, while み and む are neighbours. The loop crosses that
// gap in both directions.
TEST(ToggleKanaForm, EveryHiraganaAndBack) {
    // ぁ (U+3041) to ん (U+3093) and the katakana of the same cells.
    for (char32_t cp = 0x3041; cp <= 0x3093; ++cp) {
        std::string hira = sjis(utf8_of(cp));
        std::string kata = sjis(utf8_of(cp + 0x60));
        EXPECT_EQ(hex(toggled(hira, 2)), hex(kata))
            << "U+" << std::hex << static_cast<unsigned>(cp);
        EXPECT_EQ(hex(toggled(kata, 2)), hex(hira))
            << "U+" << std::hex << static_cast<unsigned>(cp + 0x60);
    }
}

TEST(ToggleKanaForm, Cases) {
    EXPECT_EQ(toggled(sjis("かな"), 4), sjis("カナ"));
    EXPECT_EQ(toggled(toggled(sjis("かな"), 4), 4), sjis("かな"));
    EXPECT_EQ(hex(toggled("\x82\xF2", 2)), hex(sjis("ヴ")));   // the cell after ん
    EXPECT_EQ(hex(toggled(sjis("ヵヶ"), 4)), "82 F3 82 F4 ");  // the cells after ゔ
    // Symbols, full-width digits and romaji stay as they are.
    std::string others = sjis("ー１Ａ、") + "x";
    EXPECT_EQ(toggled(others, others.size()), others);
    // A one-byte character moves the scan by one byte, so か is found at the odd offset 1.
    EXPECT_EQ(toggled(sjis("xかy"), 4), sjis("xカy"));
    // Only the given length is converted.
    EXPECT_EQ(toggled(sjis("かな"), 2), sjis("カな"));
    EXPECT_EQ(toggled(sjis("か"), 0), sjis("か"));
}

}  // namespace
