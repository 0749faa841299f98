// RomajiTable: the one byte string that the composition searches. Each
// entry is a space, the romaji key in capitals, then the kana as one or two
// Shift-JIS characters; a last space closes the string. The string is put
// together when the program is compiled from the entry list below, in the
// order the lookup depends on (the first entry of a key wins). The search
// itself is the composition's.
#include <cstddef>

#include "input/composition.h"

namespace tav {

namespace {

// One entry: the key and up to two kana. A kana is written as the UTF-16
// code of a hiragana (U+3041..U+3094, which map in order onto 0x829F..0x82F2)
// or, for the symbols and digits, as its Shift-JIS code.
struct RomajiEntry {
    const char* key;
    const char16_t* kana;  // hiragana, or nullptr for a symbol
    std::uint16_t symbol;  // Shift-JIS code when kana is nullptr
};

constexpr RomajiEntry RomajiEntries[] = {
    // Letter keys up to NN.
    {"A", u"あ", 0},
    {"LA", u"ぁ", 0},
    {"I", u"い", 0},
    {"LI", u"ぃ", 0},
    {"U", u"う", 0},
    {"LU", u"ぅ", 0},
    {"E", u"え", 0},
    {"LE", u"ぇ", 0},
    {"O", u"お", 0},
    {"LO", u"ぉ", 0},
    {"KA", u"か", 0},
    {"GA", u"が", 0},
    {"KI", u"き", 0},
    {"GI", u"ぎ", 0},
    {"KU", u"く", 0},
    {"GU", u"ぐ", 0},
    {"KE", u"け", 0},
    {"GE", u"げ", 0},
    {"KO", u"こ", 0},
    {"GO", u"ご", 0},
    {"SA", u"さ", 0},
    {"ZA", u"ざ", 0},
    {"SI", u"し", 0},
    {"ZI", u"じ", 0},
    {"SU", u"す", 0},
    {"ZU", u"ず", 0},
    {"SE", u"せ", 0},
    {"ZE", u"ぜ", 0},
    {"SO", u"そ", 0},
    {"ZO", u"ぞ", 0},
    {"JA", u"じゃ", 0},
    {"JI", u"じ", 0},
    {"JU", u"じゅ", 0},
    {"JE", u"じぇ", 0},
    {"JO", u"じょ", 0},
    {"TA", u"た", 0},
    {"DA", u"だ", 0},
    {"TI", u"ち", 0},
    {"CHI", u"ち", 0},
    {"DI", u"ぢ", 0},
    {"TU", u"つ", 0},
    {"TSU", u"つ", 0},
    {"DU", u"づ", 0},
    {"TE", u"て", 0},
    {"DE", u"で", 0},
    {"TO", u"と", 0},
    {"DO", u"ど", 0},
    {"NA", u"な", 0},
    {"NI", u"に", 0},
    {"NU", u"ぬ", 0},
    {"NE", u"ね", 0},
    {"NO", u"の", 0},
    {"HA", u"は", 0},
    {"HI", u"ひ", 0},
    {"HU", u"ふ", 0},
    {"HE", u"へ", 0},
    {"HO", u"ほ", 0},
    {"FA", u"ふぁ", 0},
    {"FI", u"ふぃ", 0},
    {"FU", u"ふ", 0},
    {"FE", u"ふぇ", 0},
    {"FO", u"ふぉ", 0},
    {"BA", u"ば", 0},
    {"BI", u"び", 0},
    {"BU", u"ぶ", 0},
    {"BE", u"べ", 0},
    {"BO", u"ぼ", 0},
    {"PA", u"ぱ", 0},
    {"PI", u"ぴ", 0},
    {"PU", u"ぷ", 0},
    {"PE", u"ぺ", 0},
    {"PO", u"ぽ", 0},
    {"MA", u"ま", 0},
    {"MI", u"み", 0},
    {"MU", u"む", 0},
    {"ME", u"め", 0},
    {"MO", u"も", 0},
    {"YA", u"や", 0},
    {"YU", u"ゆ", 0},
    {"YO", u"よ", 0},
    {"RA", u"ら", 0},
    {"RI", u"り", 0},
    {"RU", u"る", 0},
    {"RE", u"れ", 0},
    {"RO", u"ろ", 0},
    {"LA", u"ぁ", 0},
    {"LI", u"ぃ", 0},
    {"LU", u"ぅ", 0},
    {"LE", u"ぇ", 0},
    {"LO", u"ぉ", 0},
    {"LTU", u"っ", 0},
    {"WA", u"わ", 0},
    {"WI", u"うぃ", 0},
    {"WE", u"うぇ", 0},
    {"WO", u"を", 0},
    {"NN", u"ん", 0},
    // Symbols and digits, between NN and KYA.
    {",", nullptr, 0x8141},
    {".", nullptr, 0x8142},
    {"-", nullptr, 0x815B},
    {"[", nullptr, 0x8175},
    {"]", nullptr, 0x8176},
    {"\\", nullptr, 0x818F},
    {"~", nullptr, 0x8160},
    {"`", nullptr, 0x8145},
    {"0", nullptr, 0x824F},
    {"1", nullptr, 0x8250},
    {"2", nullptr, 0x8251},
    {"3", nullptr, 0x8252},
    {"4", nullptr, 0x8253},
    {"5", nullptr, 0x8254},
    {"6", nullptr, 0x8255},
    {"7", nullptr, 0x8256},
    {"8", nullptr, 0x8257},
    {"9", nullptr, 0x8258},
    {"+", nullptr, 0x817B},
    {"/", nullptr, 0x8180},
    {"-", nullptr, 0x817C},
    {"=", nullptr, 0x8181},
    {"*", nullptr, 0x817E},
    {"!", nullptr, 0x8149},
    {"\"", nullptr, 0x8168},
    {"#", nullptr, 0x8194},
    {"$", nullptr, 0x8190},
    {"%", nullptr, 0x8193},
    {"&", nullptr, 0x8195},
    {"'", nullptr, 0x8166},
    {"(", nullptr, 0x8169},
    {")", nullptr, 0x816A},
    {";", nullptr, 0x8147},
    {":", nullptr, 0x8146},
    {"<", nullptr, 0x8183},
    {">", nullptr, 0x8184},
    {"?", nullptr, 0x8148},
    {"@", nullptr, 0x8197},
    {"{", nullptr, 0x816F},
    {"}", nullptr, 0x8170},
    {"_", nullptr, 0x8151},
    {"^", nullptr, 0x814F},
    // Letter keys from KYA on.
    {"KYA", u"きゃ", 0},
    {"GYA", u"ぎゃ", 0},
    {"KYI", u"きぃ", 0},
    {"GYI", u"ぎぃ", 0},
    {"KYU", u"きゅ", 0},
    {"GYU", u"ぎゅ", 0},
    {"KYE", u"きぇ", 0},
    {"GYE", u"ぎぇ", 0},
    {"KYO", u"きょ", 0},
    {"GYO", u"ぎょ", 0},
    {"SYA", u"しゃ", 0},
    {"JYA", u"じゃ", 0},
    {"SYI", u"しぃ", 0},
    {"JYI", u"じぃ", 0},
    {"SYU", u"しゅ", 0},
    {"JYU", u"じゅ", 0},
    {"SYE", u"しぇ", 0},
    {"JYE", u"じぇ", 0},
    {"SYO", u"しょ", 0},
    {"JYO", u"じょ", 0},
    {"SHA", u"しゃ", 0},
    {"JHA", u"じゃ", 0},
    {"SHI", u"し", 0},
    {"JHI", u"じ", 0},
    {"SHU", u"しゅ", 0},
    {"JHU", u"じゅ", 0},
    {"SHE", u"しぇ", 0},
    {"JHE", u"じぇ", 0},
    {"SHO", u"しょ", 0},
    {"JHO", u"じょ", 0},
    {"TYA", u"ちゃ", 0},
    {"DYA", u"ぢゃ", 0},
    {"TYI", u"ちぃ", 0},
    {"DYI", u"ぢぃ", 0},
    {"TYU", u"ちゅ", 0},
    {"DYU", u"ぢゅ", 0},
    {"TYE", u"ちぇ", 0},
    {"DYE", u"ぢぇ", 0},
    {"TYO", u"ちょ", 0},
    {"DYO", u"ぢょ", 0},
    {"CYA", u"ちゃ", 0},
    {"CYI", u"ちぃ", 0},
    {"CYU", u"ちゅ", 0},
    {"CYE", u"ちぇ", 0},
    {"CYO", u"ちょ", 0},
    {"CHA", u"ちゃ", 0},
    {"CHU", u"ちゅ", 0},
    {"CHE", u"ちぇ", 0},
    {"CHO", u"ちょ", 0},
    {"THA", u"てゃ", 0},
    {"DHA", u"でゃ", 0},
    {"THI", u"てぃ", 0},
    {"DHI", u"でぃ", 0},
    {"THU", u"てゅ", 0},
    {"DHU", u"でゅ", 0},
    {"THE", u"てぇ", 0},
    {"DHE", u"でぇ", 0},
    {"THO", u"てょ", 0},
    {"DHO", u"でょ", 0},
    {"NYA", u"にゃ", 0},
    {"NYI", u"にぃ", 0},
    {"NYU", u"にゅ", 0},
    {"NYE", u"にぇ", 0},
    {"NYO", u"にょ", 0},
    {"PYA", u"ぴゃ", 0},
    {"PYI", u"ぴぃ", 0},
    {"PYU", u"ぴゅ", 0},
    {"PYE", u"ぴぇ", 0},
    {"PYO", u"ぴょ", 0},
    {"BYA", u"びゃ", 0},
    {"BYI", u"びぃ", 0},
    {"BYU", u"びゅ", 0},
    {"BYE", u"びぇ", 0},
    {"BYO", u"びょ", 0},
    {"HYA", u"ひゃ", 0},
    {"HYI", u"ひぃ", 0},
    {"HYU", u"ひゅ", 0},
    {"HYE", u"ひぇ", 0},
    {"HYO", u"ひょ", 0},
    {"FYA", u"ふゃ", 0},
    {"FYI", u"ふぃ", 0},
    {"FYU", u"ふゅ", 0},
    {"FYE", u"ふぇ", 0},
    {"FYO", u"ふょ", 0},
    {"MYA", u"みゃ", 0},
    {"MYI", u"みぃ", 0},
    {"MYU", u"みゅ", 0},
    {"MYE", u"みぇ", 0},
    {"MYO", u"みょ", 0},
    {"RYA", u"りゃ", 0},
    {"RYI", u"りぃ", 0},
    {"RYU", u"りゅ", 0},
    {"RYE", u"りぇ", 0},
    {"RYO", u"りょ", 0},
    {"VA", u"ゔぁ", 0},
    {"VI", u"ゔぃ", 0},
    {"VU", u"ゔ", 0},
    {"VE", u"ゔぇ", 0},
    {"VO", u"ゔぉ", 0},
    {"VYU", u"ゔゅ", 0},
};
static_assert(sizeof(RomajiEntries) / sizeof(RomajiEntries[0]) == 196 + 42);

constexpr char16_t first_hiragana = u'ぁ';  // U+3041
constexpr char16_t last_hiragana = u'ゔ';   // U+3094
constexpr std::uint16_t first_hiragana_code = 0x829F;

constexpr std::uint16_t hiragana_code(char16_t kana) {
    return static_cast<std::uint16_t>(first_hiragana_code + (kana - first_hiragana));
}

// Writes the string into `out` when it is given, and gives its length.
constexpr std::size_t build_romaji_table(std::uint8_t* out) {
    std::size_t n = 0;
    auto put = [&](std::uint8_t b) {
        if (out != nullptr) out[n] = b;
        ++n;
    };
    auto put_code = [&](std::uint16_t code) {
        put(static_cast<std::uint8_t>(code >> 8));
        put(static_cast<std::uint8_t>(code & 0xFF));
    };
    for (const RomajiEntry& entry : RomajiEntries) {
        put(' ');
        for (const char* k = entry.key; *k != '\0'; ++k) put(static_cast<std::uint8_t>(*k));
        if (entry.kana == nullptr) {
            put_code(entry.symbol);
            continue;
        }
        for (const char16_t* k = entry.kana; *k != 0; ++k) {
            if (*k < first_hiragana || *k > last_hiragana) return 0;  // not a hiragana: no table
            put_code(hiragana_code(*k));
        }
    }
    put(' ');
    return n;
}

static_assert(build_romaji_table(nullptr) == romaji_table_size);

constexpr std::array<std::uint8_t, romaji_table_size + 1> make_romaji_table() {
    std::array<std::uint8_t, romaji_table_size + 1> table{};
    build_romaji_table(table.data());
    table[romaji_table_size] = 0;
    return table;
}

}  // namespace

constinit const std::array<std::uint8_t, romaji_table_size + 1> RomajiTable = make_romaji_table();

}  // namespace tav
