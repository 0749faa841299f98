// Romaji-to-kana composition: the romaji table and its lookup, the keys of
// a composition and what they commit into the document, the 38-byte limit,
// and the composition line on the status row. Keys go through the emulated
// keyboard; a composition that asks for a key after the last one given is
// still open.
#include "input/composition.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "control/startup.h"
#include "platform/charset.h"
#include "platform/graphics.h"
#include "platform/host_link.h"
#include "platform/keyboard.h"
#include "screen/font_store.h"
#include "screen/row_drawing.h"
#include "support/fixtures.h"
#include "support/in_process.h"
#include "support/input_session.h"
#include "support/temp_dir.h"
#include "text/geometry.h"
#include "text/text_buffer.h"

namespace {

using test::Composition;
using test::hex;
using test::Keys;
using test::out_of_keys;
using test::OutOfKeys;
using test::ProcessEnded;
using test::repeat;
using test::sjis;
using test::text_of;
using test::typed;
using namespace test::keys;

// Each kana is two bytes in Shift-JIS, so a count of 19 gives 38 bytes, the limit of a
// composition.
std::string repeat_sjis(const char* utf8, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += sjis(utf8);
    return r;
}

std::string repeat_string(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// ---- the table ----------------------------------------------------------------------

TEST(RomajiTable, IsOneStringOfEntries) {
    // The size includes the final zero. A strlen of 1456 shows that no zero byte lies between the
    // entries, so the table can be read as one C string.
    EXPECT_EQ(tav::RomajiTable.size(), 1457u);
    EXPECT_EQ(tav::RomajiTable[1456], 0);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(tav::RomajiTable.data())), 1456u);
    EXPECT_EQ(tav::RomajiTable[0], ' ');
    EXPECT_EQ(tav::RomajiTable[1455], ' ');
    // The entries between NN and KYA are the symbols and digits, in order.
    std::string table(reinterpret_cast<const char*>(tav::RomajiTable.data()), 1456);
    std::size_t nn = table.find(" NN");
    std::size_t kya = table.find(" KYA");
    ASSERT_NE(nn, std::string::npos);
    ASSERT_NE(kya, std::string::npos);
    std::string symbols;
    // The offset 5 passes the space, the letters NN and the two bytes after them, which puts the
    // scan on the space that opens the next entry. From there the byte after each space is taken
    // as the one-character key of an entry.
    for (std::size_t i = nn + 5; i < kya; ++i) {
        if (table[i] == ' ') symbols += table[i + 1];
    }
    // The hyphen occurs twice among these 42 entries. The lookup test expects ー for it, and counts
    // it once in its 41 symbols.
    EXPECT_EQ(symbols, ",.-[]\\~`0123456789+/-=*!\"#$%&'();:<>?@{}_^");
}

struct LookupCase {
    // Keys are written in lower case; the loop over the cases derives the upper-case form.
    const char* key;
    // A row sets either this or bytes. When this is null, bytes must be given, because the
    // expected string is then built from it.
    const char* kana;  // UTF-8; nullptr for kana given as bytes
    const char* bytes = nullptr;
};

// Every key of the table with its kana, keys typed in lower case.
TEST(LookupRomaji, EveryKeyIsAMatch) {
    const LookupCase cases[] = {
        {"a", "あ"},
        {"la", "ぁ"},
        {"i", "い"},
        {"li", "ぃ"},
        {"u", "う"},
        {"lu", "ぅ"},
        {"e", "え"},
        {"le", "ぇ"},
        {"o", "お"},
        {"lo", "ぉ"},
        {"ka", "か"},
        {"ga", "が"},
        {"ki", "き"},
        {"gi", "ぎ"},
        {"ku", "く"},
        {"gu", "ぐ"},
        {"ke", "け"},
        {"ge", "げ"},
        {"ko", "こ"},
        {"go", "ご"},
        {"sa", "さ"},
        {"za", "ざ"},
        {"si", "し"},
        {"zi", "じ"},
        {"su", "す"},
        {"zu", "ず"},
        {"se", "せ"},
        {"ze", "ぜ"},
        {"so", "そ"},
        {"zo", "ぞ"},
        {"ja", "じゃ"},
        {"ji", "じ"},
        {"ju", "じゅ"},
        {"je", "じぇ"},
        {"jo", "じょ"},
        {"ta", "た"},
        {"da", "だ"},
        {"ti", "ち"},
        {"chi", "ち"},
        {"di", "ぢ"},
        {"tu", "つ"},
        {"tsu", "つ"},
        {"du", "づ"},
        {"te", "て"},
        {"de", "で"},
        {"to", "と"},
        {"do", "ど"},
        {"na", "な"},
        {"ni", "に"},
        {"nu", "ぬ"},
        {"ne", "ね"},
        {"no", "の"},
        {"ha", "は"},
        {"hi", "ひ"},
        {"hu", "ふ"},
        {"he", "へ"},
        {"ho", "ほ"},
        {"fa", "ふぁ"},
        {"fi", "ふぃ"},
        {"fu", "ふ"},
        {"fe", "ふぇ"},
        {"fo", "ふぉ"},
        {"ba", "ば"},
        {"bi", "び"},
        {"bu", "ぶ"},
        {"be", "べ"},
        {"bo", "ぼ"},
        {"pa", "ぱ"},
        {"pi", "ぴ"},
        {"pu", "ぷ"},
        {"pe", "ぺ"},
        {"po", "ぽ"},
        {"ma", "ま"},
        {"mi", "み"},
        {"mu", "む"},
        {"me", "め"},
        {"mo", "も"},
        {"ya", "や"},
        {"yu", "ゆ"},
        {"yo", "よ"},
        {"ra", "ら"},
        {"ri", "り"},
        {"ru", "る"},
        {"re", "れ"},
        {"ro", "ろ"},
        {"ltu", "っ"},
        {"wa", "わ"},
        {"wi", "うぃ"},
        {"we", "うぇ"},
        {"wo", "を"},
        {"nn", "ん"},
        {"kya", "きゃ"},
        {"gya", "ぎゃ"},
        {"kyi", "きぃ"},
        {"gyi", "ぎぃ"},
        {"kyu", "きゅ"},
        {"gyu", "ぎゅ"},
        {"kye", "きぇ"},
        {"gye", "ぎぇ"},
        {"kyo", "きょ"},
        {"gyo", "ぎょ"},
        {"sya", "しゃ"},
        {"jya", "じゃ"},
        {"syi", "しぃ"},
        {"jyi", "じぃ"},
        {"syu", "しゅ"},
        {"jyu", "じゅ"},
        {"sye", "しぇ"},
        {"jye", "じぇ"},
        {"syo", "しょ"},
        {"jyo", "じょ"},
        {"sha", "しゃ"},
        {"jha", "じゃ"},
        {"shi", "し"},
        {"jhi", "じ"},
        {"shu", "しゅ"},
        {"jhu", "じゅ"},
        {"she", "しぇ"},
        {"jhe", "じぇ"},
        {"sho", "しょ"},
        {"jho", "じょ"},
        {"tya", "ちゃ"},
        {"dya", "ぢゃ"},
        {"tyi", "ちぃ"},
        {"dyi", "ぢぃ"},
        {"tyu", "ちゅ"},
        {"dyu", "ぢゅ"},
        {"tye", "ちぇ"},
        {"dye", "ぢぇ"},
        {"tyo", "ちょ"},
        {"dyo", "ぢょ"},
        {"cya", "ちゃ"},
        {"cyi", "ちぃ"},
        {"cyu", "ちゅ"},
        {"cye", "ちぇ"},
        {"cyo", "ちょ"},
        {"cha", "ちゃ"},
        {"chu", "ちゅ"},
        {"che", "ちぇ"},
        {"cho", "ちょ"},
        {"tha", "てゃ"},
        {"dha", "でゃ"},
        {"thi", "てぃ"},
        {"dhi", "でぃ"},
        {"thu", "てゅ"},
        {"dhu", "でゅ"},
        {"the", "てぇ"},
        {"dhe", "でぇ"},
        {"tho", "てょ"},
        {"dho", "でょ"},
        {"nya", "にゃ"},
        {"nyi", "にぃ"},
        {"nyu", "にゅ"},
        {"nye", "にぇ"},
        {"nyo", "にょ"},
        {"pya", "ぴゃ"},
        {"pyi", "ぴぃ"},
        {"pyu", "ぴゅ"},
        {"pye", "ぴぇ"},
        {"pyo", "ぴょ"},
        {"bya", "びゃ"},
        {"byi", "びぃ"},
        {"byu", "びゅ"},
        {"bye", "びぇ"},
        {"byo", "びょ"},
        {"hya", "ひゃ"},
        {"hyi", "ひぃ"},
        {"hyu", "ひゅ"},
        {"hye", "ひぇ"},
        {"hyo", "ひょ"},
        {"fya", "ふゃ"},
        {"fyi", "ふぃ"},
        {"fyu", "ふゅ"},
        {"fye", "ふぇ"},
        {"fyo", "ふょ"},
        {"mya", "みゃ"},
        {"myi", "みぃ"},
        {"myu", "みゅ"},
        {"mye", "みぇ"},
        {"myo", "みょ"},
        {"rya", "りゃ"},
        {"ryi", "りぃ"},
        {"ryu", "りゅ"},
        {"rye", "りぇ"},
        {"ryo", "りょ"},
        {",", "、"},
        {".", "。"},
        {"-", "ー"},
        {"[", "「"},
        {"]", "」"},
        {"\\", "￥"},
        {"~", "〜"},
        {"`", "・"},
        {"0", "０"},
        {"1", "１"},
        {"2", "２"},
        {"3", "３"},
        {"4", "４"},
        {"5", "５"},
        {"6", "６"},
        {"7", "７"},
        {"8", "８"},
        {"9", "９"},
        {"+", "＋"},
        {"/", "÷"},
        {"=", "＝"},
        {"*", "×"},
        {"!", "！"},
        {"\"", "”"},
        {"#", "＃"},
        {"$", "＄"},
        {"%", "％"},
        {"&", "＆"},
        {"'", "’"},
        {"(", "（"},
        {")", "）"},
        {";", "；"},
        {":", "："},
        {"<", "＜"},
        {">", "＞"},
        {"?", "？"},
        {"@", "＠"},
        {"{", "｛"},
        {"}", "｝"},
        {"_", "＿"},
        {"^", "＾"},
        // The cell after ん, which Shift-JIS converters do not know.
        {"vu", nullptr, "\x82\xF2"},
        {"va", nullptr, "\x82\xF2\x82\x9F"},
        {"vi", nullptr, "\x82\xF2\x82\xA1"},
        {"ve", nullptr, "\x82\xF2\x82\xA5"},
        {"vo", nullptr, "\x82\xF2\x82\xA7"},
        {"vyu", nullptr, "\x82\xF2\x82\xE3"},
    };
    EXPECT_EQ(sizeof cases / sizeof cases[0], 196u - 5u + 41u);  // LA..LO listed once; one hyphen
    for (const LookupCase& c : cases) {
        // Both cases of a key must find the same kana. For digits and symbols toupper changes
        // nothing, so they are looked up twice in the same form.
        for (int upper = 0; upper < 2; ++upper) {
            std::string key = c.key;
            if (upper) {
                for (char& ch : key) ch = static_cast<char>(std::toupper(ch));
            }
            // Five bytes hold the longest answer, two kana of two bytes each and a zero, as for
            // じゃ. A fresh zeroed array per lookup keeps the kana of an earlier key from passing as
            // the answer.
            std::array<std::uint8_t, 5> kana{};
            ASSERT_EQ(tav::lookup_romaji(reinterpret_cast<const std::uint8_t*>(key.c_str()), kana),
                      tav::RomajiAnswer::match)
                << key;
            std::string expected = c.kana ? sjis(c.kana) : std::string(c.bytes);
            EXPECT_EQ(hex(text_of(kana.data())), hex(expected)) << key;
        }
    }
}

// The three answers steer a composition: a match yields kana, a prefix waits for more letters, and
// no match means the letters cannot become kana as they stand. ts is a prefix through tsu, while
// tsa is no match although its first two letters are fine.
TEST(LookupRomaji, PrefixesAndNoMatches) {
    const char* prefixes[] = {"b",  "by", "c",  "ch", "cy", "d",  "dh", "dy", "f",  "fy", "g",
                              "gy", "h",  "hy", "j",  "jh", "jy", "k",  "ky", "l",  "lt", "m",
                              "my", "n",  "ny", "p",  "py", "r",  "ry", "s",  "sh", "sy", "t",
                              "th", "ts", "ty", "v",  "vy", "w",  "y",  "z",  "LT", "Ky"};
    for (const char* p : prefixes) {
        std::array<std::uint8_t, 5> kana{};
        EXPECT_EQ(tav::lookup_romaji(reinterpret_cast<const std::uint8_t*>(p), kana),
                  tav::RomajiAnswer::prefix)
            << p;
    }
    // Every single letter, digit and symbol is a key or a prefix, except
    // these.
    const char* no_matches[] = {"x",    "q", "|", "zy", "nk", "kk", "xa", "tsa",  "ltua",
                                "kyaa", "",  " ", "a ", " a", "wu", "yi", "\xB1", "kyk"};
    // Spaces separate the entries in the table, so the empty key, a lone space and an a with a
    // space on either side check that a separator is not taken for part of a key. ltua and kyaa
    // check that a complete key with a letter added does not match.
    for (const char* p : no_matches) {
        std::array<std::uint8_t, 5> kana{};
        EXPECT_EQ(tav::lookup_romaji(reinterpret_cast<const std::uint8_t*>(p), kana),
                  tav::RomajiAnswer::no_match)
            << '"' << p << '"';
    }
    for (int c = 0x21; c < 0x7F; ++c) {
        // The lookup ignores case, so X and Q are left out along with x and q. The remaining
        // characters from 0x21 to 0x7E must each answer match or prefix.
        if (c == 'x' || c == 'q' || c == '|' || c == 'X' || c == 'Q') continue;
        std::array<std::uint8_t, 5> kana{};
        std::uint8_t key[2] = {static_cast<std::uint8_t>(c), 0};
        EXPECT_NE(tav::lookup_romaji(key, kana), tav::RomajiAnswer::no_match) << char(c);
    }
}

// ---- compositions ------------------------------------------------------------------

struct CompositionCase {
    const char* name;
    // The first key starts the composition and the others are read while it runs.
    Keys keys;
    std::string document;  // what was committed, Shift-JIS
    bool open;             // the composition still waits for a key
    // Compared when open is true; rows for ended compositions leave it empty.
    std::string line;      // composition_line at the end, when open
};

// Each case on an empty document: what it committed, and the line shown
// when it is still open.
class CompositionCases : public Composition {
  protected:
    template <std::size_t n>
    void run_cases(const CompositionCase (&cases)[n]) {
        for (const CompositionCase& c : cases) {
            // The framework has already called SetUp once for the test and calls TearDown once
            // more at the end, so these explicit calls nest inside that pair. The fixture must
            // stand being set up again without a TearDown in between. Each case then starts from
            // an empty document and a fresh composition.
            SetUp();
            bool open = compose(c.keys);
            // The checks in this loop are EXPECT and not ASSERT, so a failing case still reaches
            // its TearDown and the cases after it run.
            EXPECT_EQ(open, c.open) << c.name;
            EXPECT_EQ(hex(document()), hex(c.document)) << c.name;
            if (c.open) {
                EXPECT_EQ(hex(text_of(tav::composition_line.data())), hex(c.line)) << c.name;
            }
            TearDown();
        }
    }
};

TEST_F(CompositionCases, KeySequences) {
    // Nineteen vowels make 19 x 2 = 38 bytes, which is exactly the limit. Enter commits them
    // together, while one more letter commits them first and starts a new composition with itself.
    const std::string vowels19(19, 'a');
    // Several rows stand on either side of a border. Eight あ and an x are 17 bytes and Enter makes
    // the x full-width; with a q added they are 18 and the letters stay half-width. A first key 1
    // is committed when k follows, but not when u or another digit follows. A comma starts in the
    // same way, while an exclamation mark does not, nor does a digit after other kana.
    const CompositionCase cases[] = {
        {"kka doubles", typed("kka"), "", true, sjis("っか")},
        {"kka committed", typed("kka") + Enter, sjis("っか"), false, ""},
        {"n before a consonant", typed("nka") + Enter, sjis("んか"), false, ""},
        {"nn", typed("nn") + Enter, sjis("ん"), false, ""},
        {"na", typed("na"), "", true, sjis("な")},
        {"nya", typed("nya"), "", true, sjis("にゃ")},
        {"NK with Caps Lock stays literal", typed("NK"), "", true, "NK"},
        {"NK committed full-width", typed("NK") + Enter, sjis("ＮＫ"), false, ""},
        {"n and a symbol", typed("n,"), "", true, sjis("ん、")},
        {"x taken at once", typed("xa"), "", true, sjis("xあ")},
        {"zy literal", typed("zy"), "", true, "zy"},
        {"hyphen", typed("-"), "", true, sjis("ー")},
        {"pending dropped by Enter", typed("kak") + Enter, sjis("か"), false, ""},
        {"x made full-width", typed("x") + Enter, sjis("ｘ"), false, ""},
        {"seventeen bytes full-width", typed("aaaaaaaax") + Enter, sjis("ああああああああｘ"),
         false, ""},
        {"eighteen bytes as they are", typed("aaaaaaaaxq") + Enter, sjis("ああああああああ") + "xq",
         false, ""},
        {"kana and literal", typed("kax") + Enter, sjis("かｘ"), false, ""},
        {"Enter on pending only", typed("k") + Enter, "", false, ""},
        {"eighteen vowels fit", typed(std::string(18, 'a')) + Enter, repeat_sjis("あ", 18), false,
         ""},
        {"nineteen vowels then Enter", typed(vowels19) + Enter, repeat_sjis("あ", 19), false, ""},
        {"nineteen vowels then a letter", typed(vowels19) + typed("k"), repeat_sjis("あ", 19), true,
         "k"},
        {"1 k a commits the digit", typed("1ka"), sjis("１"), true, sjis("か")},
        {"1 u stays together", typed("1u"), "", true, sjis("１う")},
        {"1 2 k stays together", typed("12k"), "", true, sjis("１２") + "k"},
        {"symbol starter", typed(",k"), sjis("、"), true, "k"},
        {"other symbol is no starter", typed("!k"), "", true, sjis("！") + "k"},
        {"starter only as first key", typed("a1k"), "", true, sjis("あ１") + "k"},
        {"F7 katakana", typed("kana") + F7, "", true, sjis("カナ")},
        {"F7 twice", typed("kana") + F7 + F7, "", true, sjis("かな")},
        {"Tab as F7", typed("kana") + Tab, "", true, sjis("カナ")},
        {"Ctrl+I as F7", typed("kana") + CtrlI, "", true, sjis("カナ")},
        {"letter after F7 commits", typed("kana") + F7 + typed("d"), sjis("カナ"), true, "d"},
        {"u after F7 joins", typed("kana") + F7 + typed("u"), "", true, sjis("カナう")},
        {"U after F7 joins", typed("kana") + F7 + typed("U"), "", true, sjis("カナう")},
        {"digit after F7 joins", typed("kana") + F7 + typed("1k"), "", true, sjis("カナ１") + "k"},
        {"pending shown after F7 commit", typed("kanak") + F7 + typed("a"), sjis("カナ") + "k",
         true, sjis("あ")},
        {"F7 then Enter", typed("kana") + F7 + Enter, sjis("カナ"), false, ""},
        {"kyaku Backspace", typed("kyaku") + BS, "", true, sjis("きゃ")},
        {"F8 as typed", typed("kanji") + F8, "kanji", false, ""},
        {"F9 full-width", typed("kanji") + F9, sjis("ｋａｎｊｉ"), false, ""},
        {"Shift+Tab as F9", typed("kanji") + ShiftTab, sjis("ｋａｎｊｉ"), false, ""},
        {"F9 capitals", typed("ABC") + F9, sjis("ＡＢＣ"), false, ""},
        {"F9 digits", typed("123") + F9, sjis("１２３"), false, ""},
        {"F9 bar", typed("x|") + F9, sjis("ｘ｜"), false, ""},
        {"symbols shown", typed(",.-/"), "", true, sjis("、。ー÷")},
        {"F9 symbols", typed(",.-/") + F9, sjis("，．−／"), false, ""},
        {"F9 eighteen keys", typed("abcdefghijklmnopqr") + F9, "abcdefghijklmnopqr", false, ""},
        {"F9 carries after a kana letter",
         typed("a\xB1"
               "a") +
             F9,
         sjis("ａ") + "\xB1"
                      "a",
         false, ""},
        {"k Backspace ends", typed("k") + BS, "", false, ""},
        {"Backspace to empty", typed("ka") + BS, "", false, ""},
        {"Esc abandons", typed("kana") + Esc, "", false, ""},
        {"Space with only k pending", typed("k") + Space, "", true, "k"},
        {"function key ignored", typed("ka") + F1, "", true, sjis("か")},
        {"paste key ignored", typed("ka") + Paste + typed("i"), "", true, sjis("かい")},
        {"F7 F8 F9 ignored without keys", typed("kk") + BS + F7 + F8 + F9, "", true, sjis("っ")},
        {"Enter after keys were walked back", typed("kk") + BS + Enter, sjis("っ"), false, ""},
    };
    // After F7 the next letter, u excepted, commits the katakana, and a pending letter goes into
    // the text as it is: kanak, F7 and a leave カナ and k in the document and あ in the new
    // composition. The k does not join the a to make か.
    run_cases(cases);
}

// A lone lower-case n still pending is ん when the kana are committed,
// converted or turned into katakana; other pending romaji are dropped, and
// keys that commit the typed keys or take them back see the n as typed.
TEST_F(CompositionCases, LastNIsHatsuon) {
    // The n rows turn on what is pending when the key arrives. In shinkansen the first two n
    // become ん as soon as k and s follow, and the last one waits for Enter. In nnn the first two
    // make ん and the third is the lone one. kany leaves ny pending, which is not a lone n, so it
    // is dropped, and so is a capital N.
    const CompositionCase cases[] = {
        {"n Enter", typed("n") + Enter, sjis("ん"), false, ""},
        {"nihon Enter", typed("nihon") + Enter, sjis("にほん"), false, ""},
        {"shinkansen Enter", typed("shinkansen") + Enter, sjis("しんかんせん"), false, ""},
        {"pen F7 shows", typed("pen") + F7, "", true, sjis("ペン")},
        {"pen F7 Enter", typed("pen") + F7 + Enter, sjis("ペン"), false, ""},
        {"pen Tab Enter", typed("pen") + Tab + Enter, sjis("ペン"), false, ""},
        {"pen F7 F7 Enter", typed("pen") + F7 + F7 + Enter, sjis("ぺん"), false, ""},
        {"letter after F7", typed("pen") + F7 + typed("wo") + Enter, sjis("ペンを"), false, ""},
        {"u after F7 joins", typed("pen") + F7 + typed("u") + Enter, sjis("ペンう"), false, ""},
        {"Space without a dictionary", typed("hon") + Space + Enter, sjis("ほん"), false, ""},
        {"n Space", typed("n") + Space + Enter, sjis("ん"), false, ""},
        {"n before a vowel", typed("kana") + Enter, sjis("かな"), false, ""},
        {"n before y", typed("kanya") + Enter, sjis("かにゃ"), false, ""},
        {"pending ny dropped", typed("kany") + Enter, sjis("か"), false, ""},
        {"nn then a", typed("kanna") + Enter, sjis("かんあ"), false, ""},
        {"nn then n", typed("nnn") + Enter, sjis("んん"), false, ""},
        {"other pending dropped", typed("kak") + Enter, sjis("か"), false, ""},
        {"N with Caps Lock dropped", typed("NIHON") + Enter, sjis("にほ"), false, ""},
        {"N with Caps Lock and F7", typed("PEN") + F7 + Enter, sjis("ペ"), false, ""},
        {"still pending while open", typed("nihon"), "", true, sjis("にほ") + "n"},
        {"F8 as typed", typed("pen") + F8, "pen", false, ""},
        {"F9 full-width", typed("pen") + F9, sjis("ｐｅｎ"), false, ""},
        {"Backspace takes the n", typed("pen") + BS + Enter, sjis("ぺ"), false, ""},
        {"Esc abandons", typed("pen") + Esc, "", false, ""},
    };
    // F7 stores the ん in the kana text, so a second F7 turns ペン into ぺん and a following letter
    // does not take the n back. F8, F9 and Backspace work from the typed n instead.
    run_cases(cases);
}

TEST_F(Composition, UnitsKeepTheirFirstLetter) {
    struct UnitCase {
        const char* keys;
        // Byte offsets into kana_text at which the units begin. A unit may be two kana: in kyaku,
        // きゃ takes four bytes, so the next unit starts at 4.
        std::vector<std::uint16_t> starts;
        // One letter per unit, in the case it was typed: Kaki gives K and k. The っ made by kka is
        // recorded under t, not k, and the か after it under k. Letters that stay literal form one
        // unit, so zyu gives zy at 0 under z and う at 2 under u.
        std::string letters;
    };
    const UnitCase cases[] = {
        {"kka", {0, 2}, "tk"}, {"nka", {0, 2}, "nk"}, {"Kaki", {0, 2}, "Kk"},
        {"xa", {0, 1}, "xa"},  {"zyu", {0, 2}, "zu"}, {"kyaku", {0, 4}, "kk"},
        {"1,", {0, 2}, "1,"},  {"NKa", {0, 2}, "Na"}, {"ltu", {0}, "l"},
    };
    for (const UnitCase& c : cases) {
        SetUp();
        // The composition has to be open still, since the unit arrays are read from its live
        // state.
        ASSERT_TRUE(compose(typed(c.keys))) << c.keys;
        // A wrong count stops the test here, before the loop compares entries that do not belong
        // to this composition.
        ASSERT_EQ(tav::unit_count, c.starts.size()) << c.keys;
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_EQ(tav::unit_start[i], c.starts[i]) << c.keys << " unit " << i;
            EXPECT_EQ(tav::unit_letter[i], static_cast<std::uint8_t>(c.letters[i]))
                << c.keys << " unit " << i;
        }
        // kana_length is kept apart from the text, so it must be updated with each change to
        // kana_text and agree with the position of its zero.
        EXPECT_EQ(tav::kana_length,
                  std::strlen(reinterpret_cast<const char*>(tav::kana_text.data())));
        TearDown();
    }
}

TEST_F(Composition, BackspaceWalksBackOverTheKeysOfOneKana) {
    struct BackspaceCase {
        Keys keys;
        // The keys that remain in entered_keys. They can be fewer than the line suggests: after kk
        // and Backspace no key is left, yet っ is still shown.
        std::string entered;
        std::string line;
    };
    // Backspace removes the last unit, or the pending letters if there are some, and then walks
    // back over the typed keys. From kyaku it takes the u and the k and stops at the a, leaving
    // kya. In zyu no vowel stops the walk, so z and y leave the keys as well, although the literal
    // zy stays on the line.
    const BackspaceCase cases[] = {
        {typed("kyaku") + BS, "kya", sjis("きゃ")},
        {typed("kyak") + BS, "kya", sjis("きゃ")},  // the pending k and its key
        {typed("kk") + BS, "", sjis("っ")},
        {typed("kana1") + BS, "kana", sjis("かな")},
        {typed("ka1k") + BS, "ka1", sjis("か１")},
        {typed("zyu") + BS, "", "zy"},  // the walk takes the consonants of zy too
        {typed("tsu") + typed("ka") + BS + BS, "", ""},
    };
    for (const BackspaceCase& c : cases) {
        SetUp();
        bool open = compose(c.keys);
        EXPECT_EQ(text_of(tav::entered_keys.data()), c.entered) << c.entered;
        // An empty expected line also means that the composition must have ended, because taking
        // back its last character closes it.
        if (c.line.empty()) {
            EXPECT_FALSE(open) << "an emptied composition ends";
        } else {
            EXPECT_TRUE(open);
            EXPECT_EQ(hex(text_of(tav::composition_line.data())), hex(c.line)) << c.entered;
        }
        // Backspace works on the composition alone; whether it stays open or ends, nothing may
        // reach the document.
        EXPECT_EQ(document(), "");
        TearDown();
    }
}

// Three-letter romaji give one kana of two bytes, so 56 keys fit under the
// 38-byte limit; none of them is lost.
TEST_F(Composition, FiftySixKeysFitUnderTheLimit) {
    // 18 x 3 + 1 = 55 keys stand for 36 bytes of kana and one pending letter. F8 commits the keys
    // and not the kana, so entered_keys has to hold them all.
    Keys keys = repeat(typed("tsu"), 18) + typed("t") + F8;
    EXPECT_FALSE(compose(keys));
    EXPECT_EQ(document(), repeat_string("tsu", 18) + "t");

    SetUp();
    // One more pending letter makes 56 keys and a line of 36 + 2 = 38 bytes. That is the most keys
    // this pattern can gather before the next character forces a commit.
    EXPECT_TRUE(compose(repeat(typed("tsu"), 18) + typed("ts")));
    EXPECT_EQ(text_of(tav::entered_keys.data()), repeat_string("tsu", 18) + "ts");
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(tav::composition_line.data())), 38u);
    TearDown();

    // At 38 bytes F8 still takes every key typed.
    SetUp();
    // The limit takes effect when a character is typed. F8 is not one, so it still finds all 56
    // keys of the same composition.
    EXPECT_FALSE(compose(repeat(typed("tsu"), 18) + typed("ts") + F8));
    EXPECT_EQ(document(), repeat_string("tsu", 18) + "ts");
}

// A character typed while the line holds 38 bytes or more first commits the
// kana so far; the pending romaji begin the next composition, so a long run
// of romaji puts every kana into the text. Other keys act on the whole
// composition as below the limit.
TEST_F(CompositionCases, LongCompositionsKeepEveryKana) {
    const std::string a18(18, 'a');
    const std::string a19(19, 'a');
    // Sixty vowels go in as 19, 19, 19 and 3. With tsu the limit falls inside a romaji: 18 kana
    // and the pending ts fill 38 bytes, the u commits the 18 kana, and ts moves into the new
    // composition, where it completes つ. If the pending letters were dropped there, one kana in
    // nineteen would be lost.
    const CompositionCase cases[] = {
        {"sixty vowels", typed(std::string(60, 'a')) + Enter, repeat_sjis("あ", 60), false, ""},
        {"thirty two-letter kana", repeat(typed("ka"), 30) + Enter, repeat_sjis("か", 30), false,
         ""},
        {"twenty three-letter kana", repeat(typed("tsu"), 20) + Enter, repeat_sjis("つ", 20), false,
         ""},
        {"sixty keys of mixed kana", repeat(typed("kyotsuanni"), 6) + Enter,
         repeat_sjis("きょつあんい", 6), false, ""},
        {"two kana at 36 bytes", typed(a18 + "fa") + Enter, repeat_sjis("あ", 18) + sjis("ふぁ"),
         false, ""},
        {"n and a symbol at 36 bytes", typed(a18 + "n'") + Enter,
         repeat_sjis("あ", 18) + sjis("ん’"), false, ""},
        {"the first part goes in at the limit", typed(a19 + "k"), repeat_sjis("あ", 19), true, "k"},
        {"pending letters carried over", typed(a18 + "xka") + Enter,
         repeat_sjis("あ", 18) + "x" + sjis("か"), false, ""},
        {"a last n after the limit", typed(a19 + "n") + Enter, repeat_sjis("あ", 19) + sjis("ん"),
         false, ""},
        {"F8 after the limit takes the new keys", typed(a19 + "kyo") + F8,
         repeat_sjis("あ", 19) + "kyo", false, ""},
        {"Enter at the limit", typed(a19) + Enter, repeat_sjis("あ", 19), false, ""},
        {"Backspace at the limit", typed(a19) + BS + Enter, repeat_sjis("あ", 18), false, ""},
        {"Esc at the limit", typed(a19) + Esc, "", false, ""},
        {"F7 at the limit", typed(a19) + F7 + Enter, repeat_sjis("ア", 19), false, ""},
        {"a letter after F7 at the limit", typed(a19) + F7 + typed("ka") + Enter,
         repeat_sjis("ア", 19) + sjis("か"), false, ""},
        {"F7 with a letter pending", typed(a18 + "xk") + F7 + typed("a") + Enter,
         repeat_sjis("ア", 18) + "xk" + sjis("あ"), false, ""},
        {"Space at the limit", typed(a19) + Space + Enter, repeat_sjis("あ", 19), false, ""},
    };
    // A literal letter is part of what is committed. With 18 あ, x and a pending k the line is 38
    // bytes, so the a commits 37 of them and か starts afresh. The x stays half-width because 37
    // bytes are more than the 17 that are made full-width. F8 after such a commit returns the keys
    // typed since then, not the earlier ones.
    run_cases(cases);
}

// The key that reaches the limit brings at most 40 bytes, which the text
// holds whole; Enter then commits all of it.
TEST_F(Composition, TheKeyThatReachesTheLimitKeepsAllItBrings) {
    const std::string a17 = repeat_sjis("あ", 17);
    const std::string a18 = repeat_sjis("あ", 18);
    // The longest line comes from 37 bytes and a key that yields two kana: 18 あ and a pending j
    // are 37, and the a replaces the j with four bytes, 36 + 4 = 40. An x after 17 あ shifts the
    // kana to an odd offset, where きゃ ends at 35 + 4 = 39.
    const struct {
        Keys keys;
        std::string text;
    } cases[] = {
        {typed(std::string(18, 'a')) + typed("ja"), a18 + sjis("じゃ")},  // 36 bytes, then じゃ
        {typed(std::string(18, 'a')) + typed("n,"), a18 + sjis("ん、")},  // ん then 、
        {typed(std::string(17, 'a')) + typed("xkyk"), a17 + "xkyk"},      // literal kyk at 35
        {typed(std::string(17, 'a')) + typed("xkya"), a17 + "x" + sjis("きゃ")},   // at 35
        {typed(std::string(17, 'a')) + typed("xvyu"), a17 + "x\x82\xF2\x82\xE3"},  // ゔゅ at 35
        {typed(std::string(18, 'a')) + typed("zy"), a18 + "zy"},  // literal zy at 36
    };
    for (const auto& c : cases) {
        // Each sequence runs twice, once left open so that the buffers can be read, and once with
        // Enter to see that the same bytes arrive in the document.
        SetUp();
        ASSERT_TRUE(compose(c.keys));
        std::size_t kana = std::strlen(reinterpret_cast<const char*>(tav::kana_text.data()));
        std::size_t line = std::strlen(reinterpret_cast<const char*>(tav::composition_line.data()));
        // These cases end with nothing pending, so the whole line is in kana_text and the two
        // lengths can be checked on the same state.
        EXPECT_EQ(kana, tav::kana_length);
        EXPECT_LE(line, 40u);
        EXPECT_GE(line, 38u);
        EXPECT_EQ(hex(text_of(tav::kana_text.data())), hex(c.text));
        TearDown();
        SetUp();
        EXPECT_FALSE(compose(c.keys + Enter));
        EXPECT_EQ(hex(document()), hex(c.text));
        TearDown();
    }
}

// Whatever the keys, the composition state stays consistent and within its
// buffers; the sanitizer build checks the memory itself.
TEST_F(Composition, RandomKeysKeepTheStateWhole) {
    // k and n are listed twice, which makes doubled consonants and ん more frequent. x, q and the
    // bar give letters and symbols that match nothing, and the capitals bring in the rules for
    // Caps Lock.
    const std::string alphabet = "aiueokkstnnhmyrwgzjdbpfvlxqc-,.1/|AKN";
    // The fixed seed gives the same 400 sequences on each run. The values are reduced with %
    // because the output of mt19937 is fixed by the standard, while that of the library's
    // distributions may differ between implementations.
    std::mt19937 random(20260117);
    for (int run = 0; run < 400; ++run) {
        SetUp();
        // A sequence needs a first key to hand to compose_kana, so each one starts with k and adds
        // 1 to 70 more.
        Keys keys = typed("k");
        int length = 1 + static_cast<int>(random() % 70);
        for (int i = 0; i < length; ++i) {
            // Out of 100 draws about 4 are Backspace, 2 are F7 and 1 is Space; the other 93 pick a
            // character. Enter, Esc, F8 and F9 are left out because they would end the composition
            // early.
            const auto r = static_cast<unsigned>(random() % 100);
            if (r < 4) {
                keys = keys + BS;
            } else if (r < 6) {
                keys = keys + F7;
            } else if (r < 7) {
                keys = keys + Space;
            } else {
                keys = keys + typed(std::string(1, alphabet[random() % alphabet.size()]));
            }
        }
        // The bounds are those of the other tests: 40 bytes of kana and line, 56 keys, 3 pending
        // letters. A failing ASSERT leaves this lambda but not the run around it, so the
        // composition goes on after the failure has been recorded.
        auto check = [] {
            std::size_t kana = std::strlen(reinterpret_cast<const char*>(tav::kana_text.data()));
            ASSERT_EQ(kana, tav::kana_length);
            ASSERT_LE(kana, 40u);
            ASSERT_LE(std::strlen(reinterpret_cast<const char*>(tav::composition_line.data())),
                      40u);
            ASSERT_LE(std::strlen(reinterpret_cast<const char*>(tav::pending_romaji.data())), 3u);
            ASSERT_LE(std::strlen(reinterpret_cast<const char*>(tav::entered_keys.data())), 56u);
            ASSERT_LE(tav::unit_count, 40u);
            for (std::size_t u = 0; u < tav::unit_count; ++u) {
                // Unit starts must not decrease and must not lie past the end of the text, or
                // removing the last unit would cut at a wrong place.
                ASSERT_LE(tav::unit_start[u], tav::kana_length);
                if (u > 0) {
                    ASSERT_LE(tav::unit_start[u - 1], tav::unit_start[u]);
                }
            }
        };
        pc::HostLink link;
        // The lambda given to the host captures nothing, so it reaches the check through a static
        // variable, set anew on each run.
        static std::function<void()> on_wait;
        on_wait = check;
        // Called when the composition wants a key and none is queued. The state is checked at that
        // moment, while the composition is still open, and out_of_keys then leaves compose_kana by
        // an exception.
        link.wait_for_key = [] {
            on_wait();
            out_of_keys();
        };
        pc::attach_host(link);
        // Key 0 is passed to compose_kana as its argument, so the queue starts with key 1; pushing
        // key 0 too would enter it twice.
        for (std::size_t i = 1; i < keys.keys.size(); ++i) pc::push_key(keys.keys[i]);
        try {
            tav::compose_kana(keys.keys[0].character);
        } catch (const OutOfKeys&) {
        }
        // Covers the runs in which Backspace emptied the composition and compose_kana returned by
        // itself, as well as those ended by the exception.
        check();
        TearDown();
    }
}

// ---- the status row ------------------------------------------------------------------

// What the status row shows, read back cell by cell: the 8 x 8 characters as
// their codes, a 16-pixel glyph cell as "#", blank cells as "."; up to the
// last cell that is not blank.
std::string status_row_cells() {
    test::Screen screen = test::screen_from_video_memory();
    const pc::Charset& set = pc::active_charset();
    int y = test::row_y(tav::status_row);
    std::string cells;
    int x = tav::left_x;
    while (x < 640) {
        // An 8 x 16 cell without pixels counts as one blank, so a space in the text reads as a
        // dot. The right edge is clipped to 639 to stay on the screen.
        if (test::area_blank(screen, x, y, std::min(x + 7, 639), y + 15)) {
            cells += '.';
            x += 8;
            continue;
        }
        // An 8 x 8 character sits in the middle of the 16-line row, with 4 lines above and 4 below
        // it. Those must be blank for a match; otherwise part of a 16-pixel glyph could be read as
        // a letter.
        test::CharCell cell = test::char_cell(screen, x, y + 4);
        bool found = false;
        for (int c = 0x21; c < 0x7F && !found; ++c) {
            if (std::memcmp(cell.data(), set.data() + 8 * c, 8) == 0 &&
                test::area_blank(screen, x, y, x + 7, y + 3) &&
                test::area_blank(screen, x, y + 12, x + 7, y + 15)) {
                cells += static_cast<char>(c);
                found = true;
            }
        }
        if (found) {
            x += 8;
        } else {
            // Anything that is not a known character counts as one glyph and moves on by 16
            // pixels. A real # in the text would give the same sign, so texts for these tests
            // should not contain one.
            cells += '#';
            x += 16;
        }
    }
    // Dots at the end are dropped, while dots between characters stay. An entirely blank row gives
    // an empty string.
    std::size_t end = cells.find_last_not_of('.');
    return end == std::string::npos ? "" : cells.substr(0, end + 1);
}

class StatusRow : public Composition {
  protected:
    void SetUp() override {
        Composition::SetUp();
        // Mode 6 is the graphics mode 640 pixels wide, which the scan in status_row_cells counts
        // on.
        pc::set_video_mode(6);
    }
};

TEST_F(StatusRow, ShowsTheTextAndTheMark) {
    tav::show_composition(reinterpret_cast<const std::uint8_t*>("kyk"));
    // The last # is the mark behind the text. An empty text shows no mark either, so the row is
    // blank.
    EXPECT_EQ(status_row_cells(), "kyk#");
    // Whole-row mode: a shorter text leaves nothing of the longer one.
    std::string kana = sjis("か") + "x";
    tav::show_composition(reinterpret_cast<const std::uint8_t*>(kana.c_str()));
    EXPECT_EQ(status_row_cells(), "#x#");
    tav::show_composition(reinterpret_cast<const std::uint8_t*>(""));
    EXPECT_EQ(status_row_cells(), "");
}

TEST_F(StatusRow, LongTextShowsWholeCharactersThatFit) {
    // 76 letters leave one cell before the mark. 漢 needs two, so it is left out, and the text ends
    // there: b is not moved up into the free cell.
    std::string text(76, 'a');
    text += sjis("漢") + "bc";
    tav::show_composition(reinterpret_cast<const std::uint8_t*>(text.c_str()));
    std::string shown(76, 'a');
    shown += '#';
    EXPECT_EQ(status_row_cells(), shown);  // 漢 would take bytes 77 and 78
    // With 77 one-byte characters the row is full, and c and d are cut off. The mark follows at
    // the same place as for a text that fits.
    std::string fits(77, 'b');
    fits += "cd";
    tav::show_composition(reinterpret_cast<const std::uint8_t*>(fits.c_str()));
    shown.assign(77, 'b');
    shown += '#';
    EXPECT_EQ(status_row_cells(), shown);
}

TEST_F(StatusRow, CompositionLineAfterEveryKey) {
    // Static so that the lambda, which captures nothing, can reach it. It outlives the test, hence
    // the clear before use when the test is repeated in one process.
    static std::vector<std::string> shown;
    shown.clear();
    pc::HostLink link;
    // The keys are handed out one at a time. Each wait first records the row as the previous key
    // left it, then pushes the next key, so the number of rows recorded so far selects the key.
    link.wait_for_key = [] {
        static const pc::Key next[] = {{'y', 0}, {'a', 0}, {'x', 0}, {8, 0x0E}, {27, 0x01}};
        shown.push_back(status_row_cells());
        // Five rows use up the five keys. A sixth wait would mean that Esc had not ended the
        // composition, and would index past the array.
        if (shown.size() > 5) out_of_keys();
        pc::push_key(next[shown.size() - 1]);
    };
    pc::attach_host(link);
    tav::compose_kana('k');
    // k and ky appear as letters, the a turns them into きゃ, two glyphs before the mark, and the x
    // is added as a letter. Backspace takes the x off again, which gives the same row as before
    // it.
    EXPECT_EQ(shown, (std::vector<std::string>{"k#", "ky#", "###", "##x#", "###"}));
    EXPECT_EQ(status_row_cells(), "");  // Esc blanks the row
}

}  // namespace
