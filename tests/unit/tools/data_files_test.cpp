// The data files the build makes: FONT.14, the dictionary pair and the
// built-in 8 x 8 set. The files of drive C: are checked against their formats
// and limits and for well-known contents; make_dictionary is also run on small
// SKK fixtures whose whole output is known.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "support/temp_dir.h"

namespace {

// The folder that stands for drive C:. The suites below read font/FONT.14 and the two dic/JISYO
// files under it.
const std::string drive_c = TAV_DRIVE_C;

// ---- FONT.14 ------------------------------------------------------------------

constexpr int glyph_size = 28;

// Starts inside out, so that the first set pixel replaces all four limits through min and max.
// Until then width() and height() are negative (-16 and -14), so callers test empty() before they
// trust a size.
struct Box {  // bounding box of a glyph's set pixels, corners included
    int left = 16, top = 14, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Reads the font once for the whole suite and shares it between the tests through a static
// pointer. pixel() indexes the string without a bounds check, so a test that looks at glyphs first
// asserts that the file has its full size.
class Font14 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        font = new std::string(test::read_file(drive_c + "/font/FONT.14"));
    }
    static void TearDownTestSuite() { delete font; }
    static bool pixel(int glyph, int x, int y) {
        // A glyph is 14 lines of two bytes, with the left half first and the high bit leftmost.
        // Pixel (9, 3) of glyph 1 is in byte 28 + 6 + 1 = 35, at bit 7 - 1 = 6.
        auto b = static_cast<std::uint8_t>(
            (*font)[static_cast<std::size_t>(glyph * glyph_size + 2 * y + x / 8)]);
        return (b >> (7 - x % 8)) & 1;
    }
    static Box box(int glyph) {
        Box b;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 16; ++x)
                if (pixel(glyph, x, y)) {
                    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                }
        return b;
    }
    static std::string* font;
};
std::string* Font14::font = nullptr;

TEST_F(Font14, HoldsEveryGlyphThroughTheLastKanji) {
    EXPECT_EQ(font->size(), 6879u * glyph_size);
}

TEST_F(Font14, OnlyTheIdeographicSpaceIsBlankAndOnlyBoxPiecesTouchTheSideColumns) {
    // An ASSERT rather than an EXPECT: with a shorter file, box() would read past the end of the
    // string.
    ASSERT_EQ(font->size(), 6879u * glyph_size);
    EXPECT_TRUE(box(0).empty()) << "0x2121, the ideographic space";
    int blank = 0, touching = 0;
    for (int g = 1; g < 6879; ++g) {
        Box b = box(g);
        if (b.empty()) ++blank;
        // The 32 box pieces, 492 to 523, are the codes 0x2821 to 0x2840. They are exempt from the
        // side-column rule because their strokes have to meet the neighbouring cells.
        bool is_box_piece = g >= 492 && g < 524;
        if (!is_box_piece && !b.empty() && (b.left == 0 || b.right == 15)) ++touching;
    }
    EXPECT_EQ(blank, 0);
    EXPECT_EQ(touching, 0) << "glyphs are centred with a blank column on either side";
    // A horizontal box stroke runs from edge to edge, so a line of them joins
    // up; the vertical one stays off the sides.
    Box horizontal = box(492), vertical = box(493), cross = box(502);
    EXPECT_EQ(horizontal.left, 0);
    EXPECT_EQ(horizontal.right, 15);
    EXPECT_EQ(cross.left, 0);
    EXPECT_EQ(cross.right, 15);
    EXPECT_GT(vertical.left, 0);
    EXPECT_LT(vertical.right, 15);
}

// Shapes that give the glyph order away: a wrong range start or a glyph off
// by one lands on a shape that does not fit.
struct ShapeCase {
    // All limits are inclusive. Widths and heights are in pixels, while min_top and max_bottom are
    // line numbers from 0 to 13 that the whole shape has to stay between.
    const char* what;
    int glyph;
    int min_width, max_width, min_height, max_height;
    int min_top, max_bottom;
};

TEST_F(Font14, GlyphsLieWhereTheOrderSays) {
    const ShapeCase cases[] = {
        {"0x2131 overline, at the top", 16, 8, 14, 1, 2, 0, 2},
        {"0x2132 low line, at the bottom", 17, 8, 14, 1, 2, 11, 13},
        {"0x213C long vowel mark, a wide bar", 27, 8, 14, 1, 2, 4, 9},
        {"0x2143 vertical line, tall and thin", 34, 1, 2, 10, 14, 0, 13},
        {"0x2422 hiragana a", 210, 9, 14, 10, 14, 0, 13},
        {"0x2444 hiragana tsu", 244, 8, 14, 5, 12, 0, 13},
        {"0x2821 box piece, horizontal", 492, 16, 16, 1, 2, 5, 8},
        {"0x2822 box piece, vertical", 493, 1, 2, 14, 14, 0, 13},
        {"0x3021 first kanji", 524, 10, 14, 10, 14, 0, 13},
        {"0x4F53 last first-level kanji", 3488, 8, 14, 10, 14, 0, 13},
        {"0x5021 first second-level kanji", 3489, 8, 14, 10, 14, 0, 13},
        {"0x7426 last kanji", 6878, 8, 14, 10, 14, 0, 13},
    };
    ASSERT_EQ(font->size(), 6879u * glyph_size);
    for (const ShapeCase& c : cases) {
        Box b = box(c.glyph);
        // A blank glyph stops the test here, since its box would give negative sizes in the checks
        // that follow.
        ASSERT_FALSE(b.empty()) << c.what;
        EXPECT_TRUE(b.width() >= c.min_width && b.width() <= c.max_width)
            << c.what << ": width " << b.width();
        EXPECT_TRUE(b.height() >= c.min_height && b.height() <= c.max_height)
            << c.what << ": height " << b.height();
        EXPECT_GE(b.top, c.min_top) << c.what;
        EXPECT_LE(b.bottom, c.max_bottom) << c.what;
    }
    // The small kana sit lower and are smaller than their full-size pair:
    // glyph 209 is 0x2421 (small a), 243 is 0x2443 (small tsu) next to 244.
    for (auto [small, full] : {std::pair{209, 210}, std::pair{243, 244}}) {
        // Both signs are needed: the small kana's top line is strictly lower, and its bounding
        // box, not its count of set pixels, covers a smaller area.
        Box s = box(small), f = box(full);
        EXPECT_GT(s.top, f.top) << "glyph " << small;
        EXPECT_LT(s.width() * s.height(), f.width() * f.height()) << "glyph " << small;
    }
}

// ---- JISYO.IDX and JISYO.DIC ------------------------------------------------------

struct IndexRecord {
    // The key is the first two bytes of the group's lines, first byte high. The offset is where
    // the group starts in JISYO.DIC. A group has no length of its own: it ends where the next
    // record's offset says, which is why a closing record follows the last group.
    std::uint16_t key;
    std::uint32_t offset;
};

// Reads the six-byte records low byte first: the bytes A9 82 give the key 0x82A9, followed by a
// four-byte offset. Bytes left over at the end are passed over without notice, so check_dictionary
// tests the size before it calls this.
std::vector<IndexRecord> parse_index(const std::string& idx) {
    std::vector<IndexRecord> records;
    for (std::size_t i = 0; i + 6 <= idx.size(); i += 6) {
        // The inner cast to an unsigned byte matters: where char is signed, a byte such as 0x82
        // would otherwise widen to a negative number and set the upper bits of the key or offset.
        auto b = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<std::uint8_t>(idx[i + k]));
        };
        records.push_back({static_cast<std::uint16_t>(b(0) | b(1) << 8),
                           b(2) | b(3) << 8 | b(4) << 16 | b(5) << 24});
    }
    return records;
}

// Compares bytes as unsigned values, whatever the sign of char. In the group of か, the reading かi
// (third byte 0x69) has to come before かん (third byte 0x82); a signed comparison would turn the
// two round.
bool bytes_less(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<std::uint8_t>(x) < static_cast<std::uint8_t>(y);
    });
}

// The gap from 0xA0 to 0xDF holds the half-width katakana, which are single bytes and take no
// trail byte.
bool is_lead(std::uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Every rule the editor's dictionary search relies on. Gives the first
// broken rule, or an empty string.
std::string check_dictionary(const std::string& idx, const std::string& dic) {
    if (idx.size() % 6 != 0) return "index is not whole 6-byte records";
    auto records = parse_index(idx);
    if (records.size() < 2) return "index has no group";
    if (records.size() > 100) return "more than 99 groups and the closing record";
    if (records.front().offset != 0) return "first group does not start the file";
    // With the first offset at 0, the last at the file's length and the increase checked below,
    // the groups cover JISYO.DIC with no gap or overlap, and the reads in the loop stay inside it.
    if (records.back().offset != dic.size()) return "closing record is not the length of JISYO.DIC";
    // The closing record's key goes into the set too, so it may not equal the key of a group.
    std::set<std::uint16_t> keys;
    for (const auto& r : records)
        if (!keys.insert(r.key).second) return "key " + std::to_string(r.key) + " twice";
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        const auto start = records[i].offset, end = records[i + 1].offset;
        const std::string where = "group " + std::to_string(i);
        // This has to come before the length test: the offsets are unsigned, so a falling pair
        // would wrap to a huge length. It also rules out empty groups.
        if (end <= start) return where + ": offsets do not increase";
        if (end - start > 26624) return where + ": longer than 26624 bytes";
        // Starts afresh for each group, so the order of lines is checked within a group and not
        // from one group to the next.
        std::string previous;
        std::size_t p = start;
        while (p < end) {
            std::size_t lf = dic.find('\n', p);
            // A line feed found at or after the group's end belongs to a later group, which means
            // that this group stops in the middle of a line.
            if (lf == std::string::npos || lf >= end)
                return where + ": last line runs past the group";
            std::string line = dic.substr(p, lf + 1 - p);
            p = lf + 1;
            const std::string at = where + ", line at " + std::to_string(p - line.size());
            // The line feed is counted, so the text itself has at most 1022 bytes.
            if (line.size() > 1023) return at + ": longer than 1023 bytes";
            if (static_cast<std::uint8_t>(line[0]) != records[i].key >> 8 ||
                static_cast<std::uint8_t>(line[1]) != (records[i].key & 0xFF))
                return at + ": does not start with the group's key";
            if (!previous.empty() && !bytes_less(previous, line))
                return at + ": not after the line before it";
            // A plain byte search is enough for the space and the slashes: trail bytes in
            // Shift-JIS start at 0x40, so 0x20 and 0x2F cannot be the second half of a character.
            std::size_t sp = line.find(' ');
            if (sp == std::string::npos || sp + 2 > line.size() - 1 || line[sp + 1] != '/' ||
                line[line.size() - 2] != '/')
                return at + ": not reading, space, /candidates/, LF";
            // The reading: double-byte characters and at most one final lower-case letter.
            for (std::size_t k = 0; k < sp;) {
                // A lead byte counts only if its trail byte also lies before the space. A
                // lower-case letter is accepted only as the last byte of the reading: かk passes,
                // while a k followed by another kana does not.
                auto b = static_cast<std::uint8_t>(line[k]);
                if (is_lead(b) && k + 1 < sp)
                    k += 2;
                else if (k + 1 == sp && b >= 'a' && b <= 'z')
                    k += 1;
                else
                    return at + ": reading is not kana with an optional okurigana letter";
            }
            // The space is part of the comparison, so かん is not taken for a repeat of かんじ. Looking
            // at one earlier line is enough, because in sorted order lines that share a beginning
            // stand next to each other.
            if (previous.compare(0, sp + 1, line, 0, sp + 1) == 0) return at + ": reading twice";
            std::set<std::string> cands;
            // The search for a slash succeeds on each pass, since the byte before the line feed
            // was checked above to be one. After that last slash, k stands on the line feed and
            // the loop ends.
            for (std::size_t k = sp + 2; k < line.size() - 1;) {
                std::size_t slash = line.find('/', k);
                std::string c = line.substr(k, slash - k);
                if (c.empty()) return at + ": empty candidate";
                if (!cands.insert(c).second) return at + ": candidate twice";
                k = slash + 1;
            }
            previous = line;
        }
    }
    // Callers compare the result with an empty string, so a failing test prints the broken rule
    // and its place.
    return "";
}

// The candidates of a reading, or an empty list when it has no line.
std::vector<std::string> candidates_of(const std::string& dic, const std::string& reading) {
    // The space and slash make the whole reading match rather than a beginning of it, and the line
    // feed in front, added for the search, ties it to the start of a line. The very first line of
    // the file has no line feed before it and is compared separately.
    const std::string head = reading + " /";
    std::size_t p = dic.rfind("\n" + head);
    std::size_t start = p == std::string::npos
                            ? (dic.compare(0, head.size(), head) == 0 ? 0 : std::string::npos)
                            : p + 1;
    std::vector<std::string> out;
    if (start == std::string::npos) return out;
    std::size_t end = dic.find('\n', start);
    // k starts after the opening slash. The search for the next slash can run into the following
    // line once the last candidate is taken, and a hit beyond this line's end stops the walk.
    for (std::size_t k = start + head.size(); k < end;) {
        std::size_t slash = dic.find('/', k);
        if (slash == std::string::npos || slash > end) break;
        out.push_back(dic.substr(k, slash - k));
        k = slash + 1;
    }
    return out;
}

// Loads the index and the dictionary once for the suite. The tests only read the shared strings,
// so their order does not matter.
class Dictionary : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        idx = new std::string(test::read_file(drive_c + "/dic/JISYO.IDX"));
        dic = new std::string(test::read_file(drive_c + "/dic/JISYO.DIC"));
    }
    static void TearDownTestSuite() { delete idx, delete dic; }
    static std::string *idx, *dic;
};
std::string *Dictionary::idx = nullptr, *Dictionary::dic = nullptr;

TEST_F(Dictionary, KeepsEveryLimitOfTheFormat) {
    ASSERT_GT(dic->size(), 500000u) << "the dictionary should hold many words";
    EXPECT_EQ(check_dictionary(*idx, *dic), "");
    // The closing key is no reading's: nothing starts with 0xFF.
    auto records = parse_index(*idx);
    for (std::size_t i = 0; i + 1 < records.size(); ++i)
        EXPECT_NE(records[i].key, records.back().key);
}

struct WordCase {
    // Raw Shift-JIS bytes, with a closing ASCII letter where the word has okurigana. The string
    // must have at least two bytes, because the failure message prints the first two.
    const char* reading;  // Shift-JIS
    const char* candidate;
};

TEST_F(Dictionary, HoldsTheCommonWords) {
    // Some trail bytes are ASCII characters, so letters and a brace stand in the middle of words.
    // The literal for 電話 is cut into pieces because a hex escape takes in all hex digits after it:
    // \x93 followed directly by d would be read as one longer escape.
    const WordCase cases[] = {
        {"\x82\xA9\x82\xF1\x82\xB6", "\x8A\xBF\x8E\x9A"},               // kanji: 漢字
        {"\x82\xA9i", "\x8F\x91"},                                      // ka-i: 書 (kaita)
        {"\x82\xC9\x82\xD9\x82\xF1\x82\xB2", "\x93\xFA\x96{\x8C\xEA"},  // nihongo: 日本語
        {"\x82\xAA\x82\xC1\x82\xB1\x82\xA4", "\x8Aw\x8DZ"},             // gakkou: 学校
        {"\x82\xC5\x82\xF1\x82\xED",
         "\x93"
         "d\x98"
         "b"},                                                             // denwa: 電話
        {"\x82\xB9\x82\xF1\x82\xB9\x82\xA2", "\x90\xE6\x90\xB6"},          // sensei: 先生
        {"\x82\xC6\x82\xA4\x82\xAB\x82\xE5\x82\xA4", "\x93\x8C\x8B\x9E"},  // toukyou: 東京
        {"\x82\xE6m", "\x93\xC7"},                                         // yo-m: 読
        {"\x82\xDD\x82\xB8", "\x90\x85"},                                  // mizu: 水
        {"\x82\xAD\x82\xE9\x82\xDC", "\x8E\xD4"},                          // kuruma: 車
        {"\x82\xA0\x82\xB5\x82\xBD", "\x96\xBE\x93\xFA"},                  // ashita: 明日
        {"\x82\xB5\x82\xF1\x82\xD4\x82\xF1", "\x90V\x95\xB7"},             // shinbun: 新聞
        {"\x82\xBD\x82\xD7r", "\x90H\x82\xD7"},                            // tabe-r: 食べ
        {"\x82\xD0\x82\xC6", "\x90l"},                                     // hito: 人
    };
    for (const WordCase& c : cases) {
        auto cands = candidates_of(*dic, c.reading);
        // Asks that the word is among the candidates, not that it comes first.
        EXPECT_NE(std::find(cands.begin(), cands.end(), c.candidate), cands.end())
            << "reading of " << std::strlen(c.reading) << " bytes starting " << std::hex
            << (static_cast<unsigned>(static_cast<std::uint8_t>(c.reading[0])) << 8 |
                static_cast<std::uint8_t>(c.reading[1]));
    }
}

// ---- make_dictionary on fixtures ------------------------------------------------------

std::string convert(const std::string& text, const char* to, const char* from = "UTF-8") {
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(text.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size(), out_left = out.size();
    char* o = out.data();
    EXPECT_NE(iconv(cd, &in, &in_left, &o, &out_left), static_cast<std::size_t>(-1)) << text;
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

// idx and dic stay empty unless status is 0, so tests assert the status before they look at the
// contents.
struct Made {
    int status;
    std::string idx, dic;
};

// Runs the build's make_dictionary on EUC-JP files: each source is written
// to a file and named after its option ("" for a base dictionary, "--fill",
// "--rank").
Made make_dictionary(const test::TempDir& dir,
                     const std::vector<std::pair<std::string, std::string>>& sources) {
    std::string command = std::string(TAV_BUILD_DIR) + "/tools/make_dictionary " +
                          dir.file("JISYO.IDX") + " " + dir.file("JISYO.DIC");
    for (std::size_t i = 0; i < sources.size(); ++i) {
        std::string name = dir.file("source." + std::to_string(i));
        test::write_file(name, sources[i].second);
        if (!sources[i].first.empty()) command += " " + sources[i].first;
        command += " " + name;
    }
    command += " > " + dir.file("log");
    Made m{std::system(command.c_str()), "", ""};
    if (m.status == 0) {
        m.idx = test::read_file(dir.file("JISYO.IDX"));
        m.dic = test::read_file(dir.file("JISYO.DIC"));
    }
    return m;
}

// Builds the bytes that parse_index reads, as the expected index of a fixture. The record {0x82A9,
// 14} becomes A9 82 0E 00 00 00.
std::string index_of(std::initializer_list<std::pair<std::uint16_t, std::uint32_t>> records) {
    std::string out;
    for (auto [key, offset] : records) {
        out += static_cast<char>(key & 0xFF), out += static_cast<char>(key >> 8);
        for (int i = 0; i < 4; ++i) out += static_cast<char>(offset >> (8 * i) & 0xFF);
    }
    return out;
}

TEST(MakeDictionary, TakesEntriesMergesReadingsAndDropsWhatTheEditorCannotUse) {
    test::TempDir dir;
    const std::string small = convert(
        ";; -*- coding: euc-jp -*-\n"
        ";; okuri-ari entries.\n"
        "かk /書/描;picture/\n"
        "おおk /大/多/[く/多/]/[き/大/]/\n"
        ">かい /回/\n"
        ";; okuri-nasi entries.\n"
        "かんじ /漢字/感じ/\n"
        "がいよう /概要;summary/(concat \"a\\057b\")/\n"
        "だい# /第#1/\n"
        "お> /御/\n"
        "abc /ABC/\n"
        "ほげ /(skk-current-date)/\n"
        "not an entry\n",
        "EUC-JP");
    // The JIS X 0212 kanji (0x8F 0xB0 0xA1) has no Shift-JIS form.
    const std::string large = convert("かんじ /感じ/幹事/\nかi /書/\nはな /", "EUC-JP") +
                              "\x8F\xB0\xA1" + convert("/花/\n", "EUC-JP");
    Made m = make_dictionary(dir, {{"", small}, {"", large}});
    ASSERT_EQ(m.status, 0);
    const std::string o = convert("おおk /大/多/\n", "SHIFT_JIS");
    const std::string k = convert("かi /書/\nかk /書/描/\nかんじ /漢字/感じ/幹事/\n", "SHIFT_JIS");
    const std::string g = convert("がいよう /概要/\n", "SHIFT_JIS");
    const std::string h = convert("はな /花/\n", "SHIFT_JIS");
    EXPECT_EQ(m.dic, o + k + g + h);
    const auto a = static_cast<std::uint32_t>(o.size()),
               b = a + static_cast<std::uint32_t>(k.size()),
               c = b + static_cast<std::uint32_t>(g.size()),
               d = c + static_cast<std::uint32_t>(h.size());
    EXPECT_EQ(m.idx, index_of({{0x82A8, 0}, {0x82A9, a}, {0x82AA, b}, {0x82CD, c}, {0xFFFF, d}}));
    EXPECT_EQ(check_dictionary(m.idx, m.dic), "");
}

// "c1000", "c1001", ...: the candidates of the long line. Appended, not
// "c" + std::to_string(), which GCC 12 at -O3 takes for an overlapping copy
// (a false -Wrestrict inside std::string).
std::string numbered_candidate(std::size_t i) {
    std::string word = "c";
    word += std::to_string(1000 + i);
    return word;
}

TEST(MakeDictionary, FillsAFullGroupWithTheSmallDictionaryFirstAndCutsLongLines) {
    test::TempDir dir;
    // The small dictionary: one short entry and one whose candidates need far
    // more than a line; the large one: some 60000 bytes of readings in あ.
    std::string small = convert("あい /愛/\nあさ /", "EUC-JP");
    for (std::size_t i = 0; i < 300; ++i) small += numbered_candidate(i) + "/";
    small += "\n";
    std::string large;
    for (int x = 0xA1; x <= 0xF3; ++x)
        for (int y = 0xA1; y <= 0xF3; ++y) {
            large += "\xA4\xA2";
            large += static_cast<char>(0xA4), large += static_cast<char>(x);
            large += static_cast<char>(0xA4), large += static_cast<char>(y);
            large += " /word";
            large += std::to_string(x * 256 + y);
            large += "/\n";
        }
    Made m = make_dictionary(dir, {{"", small}, {"", large}});
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(check_dictionary(m.idx, m.dic), "");
    auto records = parse_index(m.idx);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_GT(records[1].offset, 26624u - 40) << "the group is filled up";
    EXPECT_EQ(candidates_of(m.dic, convert("あい", "SHIFT_JIS")),
              std::vector<std::string>{"\x88\xA4"});
    auto cut = candidates_of(m.dic, convert("あさ", "SHIFT_JIS"));
    ASSERT_GT(cut.size(), 100u);
    ASSERT_LT(cut.size(), 300u);
    for (std::size_t i = 0; i < cut.size(); ++i) EXPECT_EQ(cut[i], numbered_candidate(i));
}

// A line of mecab-ipadic's CSV files (UTF-8 here): surface, context ids,
// cost, part of speech, base form, reading in katakana, pronunciation.
std::string cost_line(const std::string& surface, int cost, const std::string& reading) {
    return surface + ",1285,1285," + std::to_string(cost) + ",名詞,一般,*,*,*,*," + surface + "," +
           reading + "," + reading + "\n";
}

// The candidates of a reading in a made JISYO.DIC, in UTF-8.
std::vector<std::string> candidates_in(const Made& m, const std::string& utf8_reading) {
    std::vector<std::string> out;
    for (const std::string& c : candidates_of(m.dic, convert(utf8_reading, "SHIFT_JIS")))
        out.push_back(convert(c, "UTF-8", "SHIFT_JIS"));
    return out;
}

// The base's lines and order come first; the fill adds its other words after
// them. An okuri-ari word is spelled, as the costs inflect it, on its stem's
// lines with the other letters its endings start with, and on the line of a
// whole reading that the editor reads before the okuri-ari line; in a base
// line of a whole reading the base's spelled words come first. Each word once.
TEST(MakeDictionary, OneListPerReadingWithTheBaseFirstAndEachWordOnce) {
    test::TempDir dir;
    const std::string base = convert(
        "かんじ /漢字/感じ/\nかk /書/\nかき /柿/\nひろu /拾/\nもt /持/\nくr /暮/\nいu /言/\n",
        "EUC-JP");
    const std::string large = convert(
        "かんじ /幹事/漢字/\nうちあわせ /打ち合わせ/打合せ/\nうちあわs /打ち合わ/打合/\n"
        "かくにん /確認/\nくらs /暮/暗/\nいって /一手/\n",
        "EUC-JP");
    const std::string middle = convert("うちあわせ /打合せ/\nかんじ /感じ/監事/\n", "EUC-JP");
    const std::string costs = convert(
        cost_line("打合せ", 4460, "ウチアワセ") + cost_line("打ち合わせ", 5512, "ウチアワセ") +
            cost_line("打ち合わ", 7153, "ウチアワ") + cost_line("書き", 8066, "カキ") +
            cost_line("確認", 3000, "カクニン") + cost_line("拾っ", 7177, "ヒロッ") +
            cost_line("拾う", 7257, "ヒロウ") + cost_line("持ち", 7000, "モチ") +
            cost_line("暮らす", 7077, "クラス") + cost_line("暮す", 7056, "クラス") +
            "言っ,1,1,7813,動詞,自立,*,*,五段・ワ行促音便,連用タ接続,言う,イッ,イッ\n",
        "EUC-JP");
    Made m = make_dictionary(
        dir, {{"", base}, {"--fill", large}, {"--fill", middle}, {"--rank", costs}});
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(check_dictionary(m.idx, m.dic), "");
    using List = std::vector<std::string>;
    EXPECT_EQ(candidates_in(m, "かんじ"), (List{"漢字", "感じ", "幹事", "監事"}));
    // The fill's okuri-ari words are spelled after the fill's own.
    EXPECT_EQ(candidates_in(m, "うちあわせ"), (List{"打ち合わせ", "打合せ"}));
    EXPECT_EQ(candidates_in(m, "うちあわs"), (List{"打ち合わ", "打合"}));
    EXPECT_EQ(candidates_in(m, "かき"), (List{"書き", "柿"}));
    // No line for a form the costs do not know, nor for one its own
    // okuri-ari line gives first.
    EXPECT_EQ(candidates_in(m, "かくにん"), (List{"確認"}));
    EXPECT_EQ(candidates_in(m, "ひろう"), List{});
    // 拾った typed hirotta, 持ち typed mochi.
    EXPECT_EQ(candidates_in(m, "ひろt"), (List{"拾"}));
    EXPECT_EQ(candidates_in(m, "もc"), (List{"持"}));
    // くらす comes before くらs /暮/ (暮す); once that line is made, the
    // editor reads it first, so it holds 暮す as well.
    EXPECT_EQ(candidates_in(m, "くらす"), (List{"暮らす", "暮す"}));
    // 言っ is written with て: before the fill's own word, which the costs
    // do not know.
    EXPECT_EQ(candidates_in(m, "いって"), (List{"言って", "一手"}));
    EXPECT_EQ(candidates_in(m, "いt"), (List{"言"}));
}

// A line that a spelled form makes is read before the okuri-ari lines of
// shorter stems as well: くわし /食わし/ (of くw /食/) comes before くわs /詳/,
// so 詳しく needs the line くわしく.
TEST(MakeDictionary, SpelledLinesShadowShorterStemsToo) {
    test::TempDir dir;
    const std::string base = convert("くw /食/\nくわs /詳/\n", "EUC-JP");
    const std::string costs = convert(
        cost_line("食わし", 7000, "クワシ") + cost_line("詳しく", 7000, "クワシク"), "EUC-JP");
    Made m = make_dictionary(dir, {{"", base}, {"--rank", costs}});
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(check_dictionary(m.idx, m.dic), "");
    using List = std::vector<std::string>;
    EXPECT_EQ(candidates_in(m, "くわし"), (List{"食わし"}));
    EXPECT_EQ(candidates_in(m, "くわしく"), (List{"詳しく"}));
}

// The usual okurigana before the shorter one the rules allow, whatever the
// costs say: the noun 願い before the line's 願, but the noun 話, which is
// written without it, before 話し; and on the line of a longer stem, which
// the editor reads first, the word with that stem's kana (変わ on かわt, so
// that かわった reads 変わった), each beside its shorter form.
TEST(MakeDictionary, TheUsualOkuriganaComesBeforeTheShorterOne) {
    test::TempDir dir;
    const std::string base = convert(
        "ねがい /願/\nねがi /願/\nはなし /話/\nはなs /話/\nかw /変/\nかわt /変/代/\n", "EUC-JP");
    const std::string costs =
        convert(cost_line("願い", 5000, "ネガイ") + cost_line("願", 4000, "ネガイ") +
                    cost_line("話し", 5000, "ハナシ") + cost_line("話", 4000, "ハナシ") +
                    "変わっ,1,1,7000,動詞,自立,*,*,五段・ラ行,連用タ接続,変わる,カワッ,カワッ\n",
                "EUC-JP");
    Made m = make_dictionary(dir, {{"", base}, {"--rank", costs}});
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(check_dictionary(m.idx, m.dic), "");
    using List = std::vector<std::string>;
    EXPECT_EQ(candidates_in(m, "ねがい"), (List{"願い", "願"}));
    EXPECT_EQ(candidates_in(m, "はなし"), (List{"話", "話し"}));
    EXPECT_EQ(candidates_in(m, "かわt"), (List{"変わ", "変", "代"}));
    EXPECT_EQ(candidates_in(m, "かw"), (List{"変"}));
}

// A group's room goes to the base, then to the fill's words by rank: the
// lowest costs, then the words the costs do not know, those that more
// dictionaries hold first, and each line's first word before its second.
TEST(MakeDictionary, FillsTheRoomOfAGroupByRank) {
    test::TempDir dir;
    std::string fill, middle, costs;
    // 1000 readings あXY with two words each; their first words alone need
    // some 28000 bytes.
    constexpr int count = 1000;
    for (int n = 0; n < count; ++n) {
        std::string reading = "\xA4\xA2", katakana = "\xA5\xA2";
        for (int c : {0xA1 + n / 83, 0xA1 + n % 83}) {
            reading += '\xA4', reading += static_cast<char>(c);
            katakana += '\xA5', katakana += static_cast<char>(c);
        }
        const std::string word = "w" + std::to_string(1000 + n) + "-abcdefghijkl";
        fill += reading + " /" + word + "/" + word + "b/\n";
        // Every third word has a cost, lower as n grows; every seventh is
        // in a second dictionary.
        if (n % 3 == 0)
            costs += word + ",1285,1285," + std::to_string(10000 - n) + ",x,x,x,x,x,x," + word +
                     "," + katakana + ",x\n";
        if (n % 7 == 0) middle += reading + " /" + word + "/\n";
    }
    Made m = make_dictionary(dir, {{"", convert("あい /愛/\n", "EUC-JP")},
                                   {"--fill", fill},
                                   {"--fill", middle},
                                   {"--rank", costs}});
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(check_dictionary(m.idx, m.dic), "");
    auto records = parse_index(m.idx);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_GT(records[1].offset, 26624u - 28) << "the group is filled up";
    EXPECT_EQ(candidates_in(m, "あい"), std::vector<std::string>{"愛"});
    int known = 0, doubled = 0, others = 0, seconds = 0;
    for (int n = 0; n < count; ++n) {
        const std::string word = "w" + std::to_string(1000 + n) + "-abcdefghijkl";
        const bool in = m.dic.find("/" + word + "/") != std::string::npos;
        seconds += m.dic.find("/" + word + "b/") != std::string::npos;
        if (n % 3 == 0)
            known += in;
        else if (n % 7 == 0)
            doubled += in;
        else
            others += in;
    }
    EXPECT_EQ(known, 334);
    EXPECT_EQ(doubled, 143 - 48);
    EXPECT_GT(others, 0);
    EXPECT_LT(others, count - 334 - (143 - 48));
    EXPECT_EQ(seconds, 0);
}

// EDICT's common words, "(P)", lead their lines, the base's order kept
// otherwise: an okuri-ari line's word counts as common through its word with
// the kana ending (降る), a whole reading's inflected form through its basic
// form (言う for 言って, not 熟む for 熟み), a katakana word through its
// reading, after the common
// words of the reading itself but for a verb's form with て or た, which
// goes before the common nouns; words of the project's own list (--own)
// count as common. Entries without (P) count for nothing.
TEST(MakeDictionary, CommonWordsLeadTheirLines) {
    test::TempDir dir;
    const std::string own = convert(";; -*- coding: utf-8 -*-\nにじ /二時/\n", "UTF-8");
    const std::string base = convert(
        "さとう /佐藤/砂糖/\nふr /振/降/\nよみ /黄泉/読み/\nかい /会/貝/\nぱん /版/パン/\n"
        "にじ /虹/\nうみ /熟み/生み/海/\nきって /切手/\nきr /切/\nはじめて /初めて/\n"
        "はじm /始/\n",
        "EUC-JP");
    const std::string fill = convert("いって /一手/言って/\nさとう /左党/\n", "EUC-JP");
    const std::string edict = convert(
        "　？？？ /EDICT/\n"
        "佐藤 [さとう] /(n) x/\n"
        "砂糖 [さとう] /(n) sugar/(P)/\n"
        "左党 [さとう] /(n) x/(P)/\n"
        "振る [ふる] /(v5r) to wave/\n"
        "降る [ふる] /(v5r) to fall/(P)/\n"
        "読み [よみ] /(n) reading/(P)/\n"
        "会 [かい] /(n) meeting/(P)/\n"
        "貝 [かい] /(n) shellfish/(P)/\n"
        "パン /(n) bread/(P)/\n"
        "虹 [にじ] /(n) rainbow/(P)/\n"
        "一手 [ひとて] /(n) x/(P)/\n"
        "言う [いう] /(v5u) to say/(P)/\n"
        "生む [うむ] /(v5m) to bear/(P)/\n"
        "海 [うみ] /(n) sea/(P)/\n"
        "切手 [きって] /(n) stamp/(P)/\n"
        "切る [きる] /(v5r) to cut/(P)/\n"
        "初めて [はじめて] /(adv,adj-no) for the first time/(P)/\n"
        "始める [はじめる] /(v1) to start/(P)/\n",
        "EUC-JP");
    const std::string costs = convert(
        "切っ,1,1,8107,動詞,自立,*,*,五段・ラ行,連用タ接続,切る,キッ,キッ\n"
        "始め,1,1,7000,動詞,自立,*,*,一段,連用形,始める,ハジメ,ハジメ\n"
        "言っ,1,1,7813,動詞,自立,*,*,五段・ワ行促音便,連用タ接続,言う,イッ,イッ\n"
        "生み,1,1,7000,動詞,自立,*,*,五段・マ行,連用形,生む,ウミ,ウミ\n"
        "熟み,1,1,7000,動詞,自立,*,*,五段・マ行,連用形,熟む,ウミ,ウミ\n",
        "EUC-JP");
    Made m = make_dictionary(
        dir,
        {{"--own", own}, {"", base}, {"--fill", fill}, {"--common", edict}, {"--rank", costs}});
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(check_dictionary(m.idx, m.dic), "");
    using List = std::vector<std::string>;
    const std::pair<const char*, List> cases[] = {
        {"さとう", {"砂糖", "左党", "佐藤"}},  // the fill's common word before the base's rare one
        {"ふr", {"降", "振"}},
        {"よみ", {"読み", "黄泉"}},
        {"かい", {"会", "貝"}},  // both common: the base's order
        {"ぱん", {"パン", "版"}},
        {"にじ", {"二時", "虹"}},          // the own list's word, not EDICT's, stays first
        {"いって", {"言って", "一手"}},    // 一手 is common read ひとて, not いって
        {"うみ", {"海", "生み", "熟み"}},  // a common word, a form of one, neither
        // A common verb's form with て before a common noun, not before
        // another common word.
        {"きって", {"切って", "切手"}},
        {"はじめて", {"初めて", "始めて"}},
    };
    for (const auto& [reading, list] : cases) EXPECT_EQ(candidates_in(m, reading), list) << reading;
}

// A full group takes the fill's common words before the others, whatever
// their costs: here every fifth word is common and has no cost, the others
// have low ones, and the group holds less than all of them.
TEST(MakeDictionary, CommonWordsTakeTheRoomOfAGroupFirst) {
    test::TempDir dir;
    std::string fill, costs, edict;
    constexpr int count = 1200;
    int commons = 0;
    for (int n = 0; n < count; ++n) {
        std::string reading = "\xA4\xA2", katakana = "\xA5\xA2";
        for (int c : {0xA1 + n / 83, 0xA1 + n % 83}) {
            reading += '\xA4', reading += static_cast<char>(c);
            katakana += '\xA5', katakana += static_cast<char>(c);
        }
        const std::string word = "w" + std::to_string(1000 + n) + "-abcdefgh";
        fill += reading + " /" + word + "/\n";
        if (n % 5 == 0) {
            edict += word + " [" + reading + "] /(n) x/(P)/\n";
            ++commons;
        } else {
            costs += word + ",1285,1285," + std::to_string(1000 + n) + ",x,x,x,x,x,x," + word +
                     "," + katakana + ",x\n";
        }
    }
    Made m = make_dictionary(dir, {{"", convert("あい /愛/\n", "EUC-JP")},
                                   {"--fill", fill},
                                   {"--rank", costs},
                                   {"--common", edict}});
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(check_dictionary(m.idx, m.dic), "");
    int common_in = 0, others_in = 0;
    for (int n = 0; n < count; ++n) {
        const bool in =
            m.dic.find("/w" + std::to_string(1000 + n) + "-abcdefgh/") != std::string::npos;
        (n % 5 == 0 ? common_in : others_in) += in;
    }
    EXPECT_EQ(common_in, commons);
    EXPECT_GT(others_in, 0);
    EXPECT_LT(others_in, count - commons) << "the group should not hold every word";
}

// Where the base and the fill's common words need more than a group's room,
// the base's rare words after the first of their line give way to the
// common ones; the first word of a line and the rare words of a group with
// room stay.
TEST(MakeDictionary, TheBasesRareWordsGiveWayWhereCommonWordsLackRoom) {
    test::TempDir dir;
    std::string fill, edict;
    constexpr int count = 1200;  // some 30000 bytes of common words in あ
    for (int n = 0; n < count; ++n) {
        std::string reading = "\xA4\xA2";
        for (int c : {0xA1 + n / 83, 0xA1 + n % 83})
            reading += '\xA4', reading += static_cast<char>(c);
        const std::string word = "w" + std::to_string(1000 + n) + "-abcdefgh";
        fill += reading + " /" + word + "/\n";
        edict += word + " [" + reading + "] /(n) x/(P)/\n";
    }
    // The rare word is longer than any room a common word leaves.
    const std::string rare = "rare-word-longer-than-a-common-one";
    const std::string base =
        convert("あい /藍/愛/" + rare + "/\nかい /会/貝/" + rare + "/\n", "EUC-JP");
    Made m = make_dictionary(dir, {{"", base},
                                   {"--fill", fill},
                                   {"--common", edict + convert("愛 [あい] /(n) love/(P)/\n"
                                                                "会 [かい] /(n) meeting/(P)/\n",
                                                                "EUC-JP")}});
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(check_dictionary(m.idx, m.dic), "");
    using List = std::vector<std::string>;
    EXPECT_EQ(candidates_in(m, "あい"), (List{"愛", "藍"})) << "藍 was the first";
    EXPECT_EQ(candidates_in(m, "かい"), (List{"会", "貝", rare}));
    int common_in = 0;
    for (int n = 0; n < count; ++n)
        common_in +=
            m.dic.find("/w" + std::to_string(1000 + n) + "-abcdefgh/") != std::string::npos;
    EXPECT_GT(common_in, 900);
    EXPECT_LT(common_in, count);
}

// ---- the built-in 8 x 8 set ------------------------------------------------------------

using Cell = std::array<std::uint8_t, 8>;

// Character c takes the eight bytes from 8 * c, one for each pixel line from the top.
Cell cell_of(int c) {
    Cell out;
    std::copy_n(pc::builtin_charset.begin() + 8 * c, 8, out.begin());
    return out;
}

bool blank(const Cell& c) {
    return std::all_of(c.begin(), c.end(), [](std::uint8_t b) { return b == 0; });
}

TEST(BuiltinCharset, ShowsAsciiAndKatakanaAndLeavesZeroBlank) {
    EXPECT_TRUE(blank(cell_of(0x00)));
    EXPECT_TRUE(blank(cell_of(0x20)));
    // One set serves both loops, so a katakana that looks like an ASCII character fails as well as
    // two alike within one range.
    std::set<Cell> seen;
    for (int c = 0x21; c <= 0x7E; ++c) {
        EXPECT_FALSE(blank(cell_of(c))) << std::hex << c;
        EXPECT_TRUE(seen.insert(cell_of(c)).second)
            << std::hex << c << " looks like another character";
    }
    for (int c = 0xA1; c <= 0xDF; ++c) {
        EXPECT_FALSE(blank(cell_of(c))) << std::hex << c;
        EXPECT_TRUE(seen.insert(cell_of(c)).second)
            << std::hex << c << " looks like another character";
    }
    // 'A' is a letter over the cell's upper rows, with its crossbar.
    Cell a = cell_of('A');
    // Either of the two top lines may hold the tip of the letter, so the pair is tested together.
    EXPECT_NE(a[0] | a[1], 0);
    EXPECT_GE(__builtin_popcount(a[3]), 5) << "crossbar";
}

// 0x11 is the character that row drawing puts where a line ends. The test reads its shape from the
// number of set pixels in each column rather than from fixed bytes, so the mark can be redrawn as
// long as it stays a triangle.
TEST(BuiltinCharset, EndOfLineMarkIsASmallTrianglePointingLeft) {
    Cell m = cell_of(0x11);
    int column_count[8] = {};
    for (std::size_t y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (m[y] & (0x80 >> x)) ++column_count[x];
    // Narrows the range to the columns that hold pixels. For a blank cell, left ends at 8 and
    // right at -1.
    int left = 0, right = 7;
    while (left < 8 && column_count[left] == 0) ++left;
    while (right >= 0 && column_count[right] == 0) --right;
    // Has to be fatal: with a blank cell, the next check would read column_count[8], past the end
    // of the array.
    ASSERT_LT(left, right) << "the mark is wider than one column";
    EXPECT_EQ(column_count[left], 1) << "a single tip on the left";
    // Each column must hold strictly more pixels than the one to its left: counts of 1, 3, 5 pass,
    // while 1, 3, 3 fail.
    for (int x = left; x < right; ++x)
        EXPECT_LT(column_count[x], column_count[x + 1]) << "widens to the right";
    EXPECT_LE(right - left + 1, 6) << "small";
}

}  // namespace
