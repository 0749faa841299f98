// make_dictionary: writes the kana-to-kanji dictionary pair JISYO.IDX and
// JISYO.DIC from SKK dictionaries, choosing the words by how common they are.
//
//   make_dictionary OUT.IDX OUT.DIC [SOURCE...]
//
//   FILE          an SKK dictionary of the base: every reading and candidate
//                 of it goes in first, in its own order (named first, first in)
//   --own FILE    a base dictionary of common words: each of its words counts
//                 as common
//   --fill FILE   an SKK dictionary whose entries fill the room the base
//                 leaves in each group, the more common words first
//   --rank FILE   a mecab-ipadic CSV file (EUC-JP): the costs of its words
//                 rank the fill (a lower cost is a more common word)
//   --common FILE EDICT (EUC-JP): the words it marks as common lead their
//                 lines and fill the room first
//
// SKK dictionaries are EUC-JP unless their first line says "coding: utf-8".
//
// JISYO.DIC: Shift-JIS lines "reading /cand/cand/.../" ending in LF, grouped
// by the first two bytes of the reading, sorted by their bytes (unsigned)
// within a group, one line per reading. A group is at most 26624 bytes (the
// editor's group buffer), a line at most 1023 bytes with its LF, and there are
// at most 99 groups.
// JISYO.IDX: per group a 6-byte record, the key (first byte of the reading
// high) as 16 bits little-endian and the group's offset as 32 bits
// little-endian, then a closing record with key 0xFFFF, which no reading has,
// and the length of JISYO.DIC.
//
// Which SKK entries are taken: readings that begin with a hiragana and consist
// of double-byte characters, optionally followed by one lower-case ASCII
// letter (an okuri-ari entry, e.g. "かk /書/"). SKK's other readings (prefix
// and suffix entries with ">", numeric entries with "#", ASCII words) have no
// use here. Text is converted to Shift-JIS through iconv; a reading or a
// candidate that does not convert is dropped. From the candidates, SKK's
// annotations (after ";") are cut off, and Lisp expressions (starting with
// "("), candidates holding "/" and the okuri-ari "[...]" blocks are dropped.
//
// One list per reading: the editor offers for a typed reading first the whole
// reading's line, then shorter readings with their okurigana letter, the
// letter typed first for the ending. So the words of the okuri-ari lines are
// spelled out as ipadic inflects them (add_spelled_forms): on the lines of the
// same stem with every letter an ending can start with, and on the whole
// reading's line where that line is read first (うちあわs /打合/ gives
// うちあわせ /打合せ/), each word once in a line; the usual okurigana goes
// before the shorter one the rules allow (願い before 願; かわt /変わ/変/,
// add_fuller_stems). The word a writer picks is then taken from, and learnt
// in, the first line the editor reads.

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "text/sjis_codes.h"

namespace {

constexpr std::size_t group_limit = 26624;  // bytes per group, the editor's group buffer
constexpr std::size_t line_limit = 1023;    // bytes per line including its LF
constexpr std::size_t max_groups = 99;      // index records, leaving room for the closing one
constexpr std::uint16_t closing_key = 0xFFFF;

// ---- Shift-JIS through iconv ------------------------------------------------------

struct Converters {
    iconv_t from_euc;
    iconv_t from_utf8;
};

std::optional<std::string> to_shift_jis(iconv_t cd, const std::string& text) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char* o = out.data();
    std::size_t out_left = out.size();
    if (iconv(cd, &in, &in_left, &o, &out_left) == static_cast<std::size_t>(-1) ||
        iconv(cd, nullptr, nullptr, &o, &out_left) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - out_left);
    return out;
}

std::uint8_t byte_at(const std::string& s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// Hiragana in Shift-JIS: 0x82 0x9F (ぁ) to 0x82 0xF1 (ん), in the order of
// the syllabary.
bool is_hiragana_at(const std::string& s, std::size_t i) {
    return i + 1 < s.size() && byte_at(s, i) == 0x82 && byte_at(s, i + 1) >= 0x9F &&
           byte_at(s, i + 1) <= 0xF1;
}

// A usable reading: a hiragana, more double-byte characters, and at most one
// lower-case letter at the end.
bool is_usable_reading(const std::string& r) {
    std::size_t n = r.size();
    if (!is_hiragana_at(r, 0)) return false;
    std::size_t i = 0;
    while (i + 1 < n && tav::is_lead_byte(byte_at(r, i))) i += 2;
    if (i == n) return true;
    return i + 1 == n && r[i] >= 'a' && r[i] <= 'z';
}

bool has_okurigana_letter(const std::string& r) {
    return !r.empty() && r.back() >= 'a' && r.back() <= 'z';
}

// ---- okurigana letters ---------------------------------------------------------------

// The first romaji letters that can type each hiragana, ぁ to ん: what the
// editor takes as the okurigana letter of a reading whose ending starts with
// it. Small kana never start an ending; っ is handled by its caller.
constexpr const char* kana_letters[] = {
    "",  "a", "",   "i",  "",  "u", "",   "e", "",  "o",                           // ぁ-お
    "k", "g", "k",  "g",  "k", "g", "k",  "g", "k", "g",                           // か-ご
    "s", "z", "sc", "zj", "s", "z", "s",  "z", "s", "z",                           // さ-ぞ
    "t", "d", "tc", "d",  "",  "t", "dz", "t", "d", "t", "d",                      // た-ど
    "n", "n", "n",  "n",  "n",                                                     // な-の
    "h", "b", "p",  "h",  "b", "p", "hf", "b", "p", "h", "b", "p", "h", "b", "p",  // は-ぽ
    "m", "m", "m",  "m",  "m",                                                     // ま-も
    "",  "y", "",   "y",  "",  "y",                                                // ゃ-よ
    "r", "r", "r",  "r",  "r",                                                     // ら-ろ
    "",  "w", "w",  "w",  "w", "n",                                                // ゎ-ん
};
static_assert(sizeof(kana_letters) / sizeof(kana_letters[0]) == 0xF1 - 0x9F + 1);
constexpr std::uint8_t small_tsu = 0xC1;  // っ, second byte

// Whether the okurigana letter `letter` can start `ending` (Shift-JIS kana):
// its first kana's letters, or for っ a t or the next kana's consonant.
bool letter_starts(char letter, const std::string& ending) {
    if (!is_hiragana_at(ending, 0)) return false;
    std::uint8_t k = byte_at(ending, 1);
    if (k == small_tsu) {
        if (letter == 't') return true;
        if (!is_hiragana_at(ending, 2)) return false;
        k = byte_at(ending, 3);
    }
    return std::strchr(kana_letters[k - 0x9F], letter) != nullptr && letter != 0;
}

// ---- SKK entries --------------------------------------------------------------------

struct Entry {
    std::string reading;  // Shift-JIS
    std::vector<std::string> candidates;
};

struct SourceCounts {
    long lines = 0, entries = 0, dropped_readings = 0, dropped_candidates = 0;
};

// Splits one SKK entry line ("reading /c1/c2/.../") into the reading and its
// usable candidates, still in the source's encoding. False for anything not
// an entry.
bool split_entry(const std::string& line, std::string& reading, std::vector<std::string>& cands) {
    std::size_t sp = line.find(" /");
    if (sp == std::string::npos || sp == 0) return false;
    reading = line.substr(0, sp);
    if (reading.find(' ') != std::string::npos) return false;
    std::vector<std::string> fields;
    std::size_t p = sp + 2;
    while (true) {
        std::size_t q = line.find('/', p);
        if (q == std::string::npos) break;  // what follows the last "/" is no candidate
        fields.push_back(line.substr(p, q - p));
        p = q + 1;
    }
    cands.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        if (!f.empty() && f[0] == '[') {
            // An okuri-ari block "[ending/cand/.../]": skip through its "]".
            std::size_t j = i + 1;
            while (j < fields.size() && fields[j] != "]") ++j;
            if (j < fields.size()) {
                i = j;
                continue;
            }
        }
        std::string c = f.substr(0, f.find(';'));
        if (c.empty() || c[0] == '(') continue;
        cands.push_back(c);
    }
    return true;
}

std::ifstream open_input(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_dictionary: cannot open %s\n", path);
        std::exit(1);
    }
    return in;
}

std::vector<Entry> read_skk(const char* path, const Converters& conv, SourceCounts& counts) {
    std::ifstream in = open_input(path);
    std::vector<Entry> entries;
    std::string line, reading;
    std::vector<std::string> cands;
    iconv_t cd = conv.from_euc;
    while (std::getline(in, line)) {
        ++counts.lines;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (counts.lines == 1 && line.find("coding: utf-8") != std::string::npos)
            cd = conv.from_utf8;
        if (line.empty() || line[0] == ';') continue;
        if (!split_entry(line, reading, cands)) continue;
        auto sj = to_shift_jis(cd, reading);
        if (!sj || !is_usable_reading(*sj)) {
            ++counts.dropped_readings;
            continue;
        }
        Entry e{*sj, {}};
        for (const auto& c : cands) {
            auto cs = to_shift_jis(cd, c);
            if (!cs || cs->empty() || cs->find('/') != std::string::npos ||
                cs->find('\n') != std::string::npos || cs->find('\r') != std::string::npos) {
                ++counts.dropped_candidates;
                continue;
            }
            e.candidates.push_back(*cs);
        }
        if (e.candidates.empty()) continue;
        ++counts.entries;
        entries.push_back(std::move(e));
    }
    return entries;
}

// ---- word costs from mecab-ipadic ----------------------------------------------------

// The cost of the most common sense of a word, by "reading NUL candidate" in
// Shift-JIS, both as a dictionary line has them: for a word with a kana
// ending (書く, カク) the okuri-ari form, "かk NUL 書", as well as the plain
// one.
struct Costs {
    std::map<std::string, long> of;  // by "reading NUL word"
    // By the stem's reading and its word (か NUL 書): every inflected form
    // ipadic has, each "whole reading NUL word" (かく NUL 書く, かい NUL 書い).
    std::map<std::string, std::set<std::string>> spelled;
    // Of the spelled forms, a verb's with て or た (いって NUL 言って).
    std::set<std::string> te_forms;
    // The words each inflected form is a form of, "reading NUL word" of
    // their basic forms (いって NUL 言って: いう NUL 言う, いく NUL 行く).
    std::map<std::string, std::set<std::string>> base_of;
    std::size_t size() const { return of.size(); }
    bool count(const std::string& key) const { return of.count(key) != 0; }
};

void keep_lowest(Costs& costs, const std::string& key, long cost) {
    auto [at, fresh] = costs.of.emplace(key, cost);
    if (!fresh && cost < at->second) at->second = cost;
}

// Katakana (0x8340 ァ to 0x8393 ン, no 0x837F) to hiragana; ー stays; false
// for anything else.
bool katakana_to_hiragana(const std::string& kata, std::string& hira) {
    hira.clear();
    for (std::size_t i = 0; i + 1 < kata.size(); i += 2) {
        std::uint8_t a = byte_at(kata, i), b = byte_at(kata, i + 1);
        if (a == 0x81 && b == 0x5B) {
            hira += kata.substr(i, 2);
            continue;
        }
        if (a != 0x83 || b < 0x40 || b > 0x93 || b == 0x7F) return false;
        int index = b < 0x7F ? b - 0x40 : b - 0x41;
        hira += static_cast<char>(0x82);
        hira += static_cast<char>(0x9F + index);
    }
    return kata.size() % 2 == 0;
}

void read_costs(const char* path, const Converters& conv, Costs& costs) {
    std::ifstream in = open_input(path);
    std::string line;
    while (std::getline(in, line)) {
        // surface,left id,right id,cost,part of speech (6 fields),base form,reading,...
        std::vector<std::string> f;
        std::size_t p = 0;
        while (f.size() < 12) {
            std::size_t q = line.find(',', p);
            f.push_back(line.substr(p, q == std::string::npos ? std::string::npos : q - p));
            if (q == std::string::npos) break;
            p = q + 1;
        }
        if (f.size() < 12) continue;
        auto surface = to_shift_jis(conv.from_euc, f[0]);
        auto kata = to_shift_jis(conv.from_euc, f[11]);
        std::string reading;
        if (!surface || !kata || !katakana_to_hiragana(*kata, reading) || reading.empty()) continue;
        long cost = std::strtol(f[3].c_str(), nullptr, 10);
        keep_lowest(costs, reading + '\0' + *surface, cost);
        // The kana ending of the surface, if its start is not kana.
        std::size_t end = surface->size();
        while (end >= 2 && is_hiragana_at(*surface, end - 2)) end -= 2;
        std::size_t ending = surface->size() - end;
        if (end == 0 || ending == 0 || ending >= reading.size() ||
            reading.compare(reading.size() - ending, ending, *surface, end, ending) != 0)
            continue;
        const std::string stem = reading.substr(0, reading.size() - ending);
        const std::string kana = surface->substr(end);
        // The forms of running text; not the contracted, classical or
        // imperative ones (拾えりゃ, 拾えよ).
        static const std::set<std::string> usual_forms = {
            "\xB4\xF0\xCB\xDC\xB7\xC1",                  // 基本形
            "\xCF\xA2\xCD\xD1\xB7\xC1",                  // 連用形
            "\xCF\xA2\xCD\xD1\xA5\xBF\xC0\xDC\xC2\xB3",  // 連用タ接続
            "\xCF\xA2\xCD\xD1\xA5\xC6\xC0\xDC\xC2\xB3",  // 連用テ接続
            "\xCC\xA4\xC1\xB3\xB7\xC1",                  // 未然形
            "\xCC\xA4\xC1\xB3\xA5\xA6\xC0\xDC\xC2\xB3",  // 未然ウ接続
            "\xB2\xBE\xC4\xEA\xB7\xC1",                  // 仮定形
            "\xC2\xCE\xB8\xC0\xC0\xDC\xC2\xB3",          // 体言接続
            "\xA5\xAC\xA5\xEB\xC0\xDC\xC2\xB3",          // ガル接続
        };
        if (f[9] != "*" && !usual_forms.count(f[9])) continue;
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            if (!letter_starts(letter, kana)) continue;
            keep_lowest(costs, stem + letter + '\0' + surface->substr(0, end), cost);
        }
        const std::string key = stem + '\0' + surface->substr(0, end);
        costs.spelled[key].insert(reading + '\0' + *surface);
        // The basic form, the same kanji with another kana ending.
        std::string basic;
        if (auto b = to_shift_jis(conv.from_euc, f[10]);
            b && b->size() > end && b->compare(0, end, *surface, 0, end) == 0 &&
            is_hiragana_at(*b, end)) {
            basic = stem + b->substr(end) + '\0' + *b;
            costs.base_of[reading + '\0' + *surface].insert(basic);
        }
        // A verb's form before て and た is written with them: 言って, 読んだ
        // (いって has a line of its own, 一手, that the editor reads first).
        const bool before_te = f[9] == "\xCF\xA2\xCD\xD1\xA5\xBF\xC0\xDC\xC2\xB3" ||  // 連用タ接続
                               (f[9] == "\xCF\xA2\xCD\xD1\xB7\xC1" &&                 // 連用形
                                f[8].rfind("\xB0\xEC\xC3\xCA", 0) == 0);              // of 一段
        if (!before_te || f[4] != "\xC6\xB0\xBB\xEC") continue;                       // 動詞
        const bool voiced = kana.compare(kana.size() - 2, 2, "\x82\xF1") == 0 ||      // ん
                            f[8].find("\xA5\xAC\xB9\xD4") != std::string::npos;       // ガ行
        for (const char* particle :
             {voiced ? "\x82\xC5" : "\x82\xC4", voiced ? "\x82\xBE" : "\x82\xBD"}) {
            keep_lowest(costs, reading + particle + '\0' + *surface + particle, cost);
            costs.spelled[key].insert(reading + particle + '\0' + *surface + particle);
            costs.te_forms.insert(reading + particle + '\0' + *surface + particle);
            if (!basic.empty())
                costs.base_of[reading + particle + '\0' + *surface + particle].insert(basic);
        }
    }
}

// ---- common words from EDICT ---------------------------------------------------------

// The words EDICT marks as common, "(P)": those of the priority lists of
// newspaper frequency and of the common-word lists. By "reading NUL word" in
// Shift-JIS, the reading in hiragana; and by "stem NUL word's stem" for the
// words with a kana ending (はな NUL 話 for 話す, た NUL 食 and たべ NUL 食べ
// for 食べる), so that an okuri-ari line's word and every inflected form of
// it count as common.
struct Common {
    std::set<std::string> words, stems;
    std::set<std::string> nouns;  // of the words, those whose first sense is a noun's
};

// Katakana to hiragana, character by character; the rest stays.
std::string hiragana_of(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint8_t a = byte_at(text, i);
        if (!tav::is_lead_byte(a) || i + 1 == text.size()) {
            out += text[i++];
            continue;
        }
        const std::uint8_t b = byte_at(text, i + 1);
        if (a == 0x83 && b >= 0x40 && b <= 0x93 && b != 0x7F) {
            out += static_cast<char>(0x82);
            out += static_cast<char>(0x9F + (b < 0x7F ? b - 0x40 : b - 0x41));
        } else {
            out += text.substr(i, 2);
        }
        i += 2;
    }
    return out;
}

// The length of the kana ending a word shares with its reading, the word's
// start not being kana (書く and かく: 2), or 0.
std::size_t shared_ending(const std::string& reading, const std::string& word) {
    std::size_t end = word.size();
    while (end >= 2 && is_hiragana_at(word, end - 2)) end -= 2;
    const std::size_t ending = word.size() - end;
    if (end == 0 || ending == 0 || ending >= reading.size() ||
        reading.compare(reading.size() - ending, ending, word, end, ending) != 0)
        return 0;
    return ending;
}

// How common a word of a line is: 0 a common word with this reading (海
// read うみ, and an okuri-ari line's word of a common word: 生 in うm through
// 生む), 1 an inflected form of a common word, no word of its own (生み in
// うみ, 買わ in かわ, 言って in いって; not 追いこむ, whose basic form is
// itself), 2 neither.
int commonness(const Common& common, const Costs& costs, const std::string& reading,
               const std::string& word) {
    if (common.words.count(reading + '\0' + word)) return 0;
    if (has_okurigana_letter(reading))
        return common.stems.count(reading.substr(0, reading.size() - 1) + '\0' + word) ? 0 : 2;
    auto b = costs.base_of.find(reading + '\0' + word);
    if (b == costs.base_of.end()) return 2;
    return std::any_of(b->second.begin(), b->second.end(),
                       [&](const std::string& basic) { return common.words.count(basic) != 0; })
               ? 1
               : 2;
}

// EDICT's lines: "word [reading] /gloss/.../(P)/", or "kana /gloss/.../"
// for a word written in kana; EUC-JP.
void read_common(const char* path, const Converters& conv, Common& common) {
    std::ifstream in = open_input(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("/(P)/") == std::string::npos) continue;
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        std::string reading;
        if (line.compare(space, 2, " [") == 0) {
            const std::size_t close = line.find(']', space);
            if (close == std::string::npos) continue;
            reading = line.substr(space + 2, close - space - 2);
        }
        auto word = to_shift_jis(conv.from_euc, line.substr(0, space));
        auto kana = to_shift_jis(conv.from_euc, reading.empty() ? line.substr(0, space) : reading);
        if (!word || !kana) continue;
        const std::string r = hiragana_of(*kana);
        common.words.insert(r + '\0' + *word);
        // The first sense's parts of speech: "/(n,vs) ...".
        const std::size_t open = line.find(" /(", space), shut = line.find(')', open);
        if (open != std::string::npos && shut != std::string::npos &&
            ("," + line.substr(open + 3, shut - open - 3) + ",").find(",n,") != std::string::npos)
            common.nouns.insert(r + '\0' + *word);
        // Every stem the ending allows: 食べる gives た 食 and たべ 食べ.
        for (std::size_t ending = shared_ending(r, *word); ending != 0; ending -= 2)
            common.stems.insert(r.substr(0, r.size() - ending) + '\0' +
                                word->substr(0, word->size() - ending));
    }
}

// ---- choosing the words -------------------------------------------------------------

// One candidate of one reading, as the fill sees it.
struct Item {
    bool base = false;      // from a base dictionary: always taken first
    bool common = false;    // fill: a word EDICT marks as common, taken before the others
    bool yields = false;    // base: a rare word that gives way to the fill's common words
    long rank = 0;          // base: the order taken; fill: lower is more common
    std::size_t order = 0;  // where it stands in its line
    std::string reading, candidate;
};

// The fill takes first the words EDICT marks as common, then the others;
// each of the two by rank: the word's cost when the costs know it, a guess
// from its length otherwise, raised for its place in its line, lowered for
// each further dictionary that holds it (L and ML: the SKK team's choice of
// the commoner words weighs more than ipadic's costs, which alone let common
// words lose their room to rare ones).
constexpr long unknown_cost = 11000;        // about the costs of rare nouns
constexpr long cost_per_place = 300;        // each candidate before it in its line
constexpr long cost_per_char = 300;         // each reading character, for unknown words
constexpr long bonus_per_source = 6000;     // each further fill dictionary holding the word
constexpr long bonus_of_base_words = 5000;  // a base word spelled on a line of the fill
constexpr long cost_per_stem_char = 50;     // spelled forms: the fuller okurigana first
constexpr long spelled_word_margin = 2000;  // how much lower a spelled word's cost must be to
                                            // come before a base line's own words

struct Candidates {
    std::vector<std::string> words;  // in the line's order
    std::set<std::string> seen;
    void add(const std::string& w) {
        if (seen.insert(w).second) words.push_back(w);
    }
};

struct Lines {
    std::map<std::string, Candidates> base, fill;  // by reading
    std::set<std::string> base_words;  // "reading NUL word": the base's words in the fill's lines
    std::map<std::string, int> base_source;  // the first base dictionary of each reading
};

// Whether the whole reading of a form spelled from an okuri-ari line of a
// stem of `stem` bytes has a line already, or the editor would reach that
// okuri-ari line only after another one, a longer stem's or a longer plain
// reading's (くらs /暮/ before くr /暮/ for くらす): then the form needs its
// whole reading's line. `made`: the readings whose lines the spelled forms
// make, which the editor reads as well (くわし /食わし/ before くわs /詳/).
bool is_shadowed(const Lines& lines, const std::set<std::string>& made, const std::string& whole,
                 std::size_t stem) {
    auto has = [&](const std::string& r) {
        return lines.base.count(r) || lines.fill.count(r) || made.count(r);
    };
    if (has(whole)) return true;
    for (std::size_t p = stem + 2; p < whole.size(); p += 2) {
        const std::string prefix = whole.substr(0, p);
        if (has(prefix)) return true;
        for (char l = 'a'; l <= 'z'; ++l)
            if (letter_starts(l, whole.substr(p)) && has(prefix + l)) return true;
    }
    return false;
}

// The words an okuri-ari line spells, so that the editor finds every
// inflected form ipadic knows of that stem and word however it is typed:
// the word goes on the lines of the stem with each letter that can start an
// ending (ひろu /拾/ gives ひろt /拾/ for 拾った and ひろw /拾/ for 拾わない;
// もt /持/ gives もc /持/ for 持ち typed as mochi), and a form whose okuri-ari
// line would be reached late goes on its whole reading's line (くr /暮/ gives
// くらす /暮らす/ and くらし /暮らし/, うちあわs /打合/ gives うちあわせ /打合せ/).
struct Spelled {
    long score;  // the form's cost, and a little for each stem character
    std::string word;
    bool from_base;
};

// Calls found(reading, stem, word, form) for every inflected form ipadic
// gives a word of an okuri-ari line of `readings` (form: "whole reading NUL
// word", as Costs::spelled holds it).
template <typename Found>
void for_each_spelled_form(const std::map<std::string, Candidates>& readings, const Costs& costs,
                           Found found) {
    for (const auto& [reading, cands] : readings) {
        if (!has_okurigana_letter(reading)) continue;
        const std::string stem = reading.substr(0, reading.size() - 1);
        for (const auto& c : cands.words) {
            auto s = costs.spelled.find(stem + '\0' + c);
            if (s == costs.spelled.end()) continue;
            for (const std::string& form : s->second) found(reading, stem, c, form);
        }
    }
}

void collect_spelled_forms(const Lines& lines, bool from_base, const Costs& costs,
                           const std::set<std::string>& made,
                           std::map<std::string, std::vector<Spelled>>& out) {
    for_each_spelled_form(from_base ? lines.base : lines.fill, costs,
                          [&](const std::string& reading, const std::string& stem,
                              const std::string& c, const std::string& form) {
                              const std::size_t nul = form.find('\0');
                              const std::string whole = form.substr(0, nul);
                              const long cost = costs.of.at(form);
                              const long score =
                                  cost + cost_per_stem_char * static_cast<long>(stem.size() / 2);
                              const std::string ending = whole.substr(stem.size());
                              for (char l = 'a'; l <= 'z'; ++l)
                                  if (l != reading.back() && letter_starts(l, ending))
                                      out[stem + l].push_back({score, c, from_base});
                              if (is_shadowed(lines, made, whole, stem.size()))
                                  out[whole].push_back({score, form.substr(nul + 1), from_base});
                          });
}

// The nouns of verbs that are written without their okurigana as a rule,
// 謡 虞 趣 氷 印 頂 帯 畳 卸 煙 恋 志 次 隣 富 恥 話 光 舞 折 係 掛 組 肥 並 巻
// 割 (話, not 話し, for the noun): in a line of their reading they stay
// before the verb's form.
const std::set<std::string> nouns_without_okurigana = {
    "\x97\x77", "\x8B\xF1", "\x8E\xEF", "\x95\x58", "\x88\xF3", "\x92\xB8", "\x91\xD1",
    "\x8F\xF4", "\x89\xB5", "\x89\x8C", "\x97\xF6", "\x8E\x75", "\x8E\x9F", "\x97\xD7",
    "\x95\x78", "\x92\x70", "\x98\x62", "\x8C\xF5", "\x95\x91", "\x90\xDC", "\x8C\x57",
    "\x8A\x7C", "\x91\x67", "\x94\xEC", "\x95\xC0", "\x8A\xAA", "\x8A\x84"};

// Whether `shorter` is `fuller` with some of its kana left out, the same
// kanji in the same order (落し of 落とし, 願 of 願い): the shorter
// okurigana that the rules allow besides the usual one.
bool is_shorter_okurigana(const std::string& shorter, const std::string& fuller) {
    if (shorter.size() >= fuller.size()) return false;
    auto length_at = [](const std::string& s, std::size_t at) -> std::size_t {
        const std::uint8_t b = byte_at(s, at);
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
    };
    std::size_t i = 0, j = 0;
    while (j < fuller.size()) {
        const std::size_t n = length_at(fuller, j);
        if (i < shorter.size() && length_at(shorter, i) == n &&
            shorter.compare(i, n, fuller, j, n) == 0) {
            i += n, j += n;
        } else if (is_hiragana_at(fuller, j)) {
            j += n;
        } else {
            return false;
        }
    }
    return i == shorter.size();
}

// Puts the spelled words into the lines. A word ipadic gives a clearly lower
// cost than the first of a whole reading's own words goes before them (近く
// before 地殻, 若い before 和賀井), the others after (漢字 before 感じ, 私
// before 渡し); so does a word whose shorter okurigana is one of the line's
// own (願い before 願, 問い before 問), unless that is a noun written without
// okurigana (話 before 話し); the base's words before the fill's. In an okuri-ari line the
// base's own words stay first (ひろi /広/, then 拾 for 拾い). The base's words
// on a reading the base lacks are marked for the fill's ranking.
void add_spelled_forms(Lines& lines, const Costs& costs) {
    // Twice: the second time with the lines the first one makes.
    std::map<std::string, std::vector<Spelled>> first, spelled;
    collect_spelled_forms(lines, true, costs, {}, first);
    collect_spelled_forms(lines, false, costs, {}, first);
    std::set<std::string> made;
    for (const auto& f : first)
        if (!lines.base.count(f.first) && !lines.fill.count(f.first)) made.insert(f.first);
    collect_spelled_forms(lines, true, costs, made, spelled);
    collect_spelled_forms(lines, false, costs, made, spelled);
    for (auto& entry : spelled) {
        // Named, not a structured binding: the lambdas below use it, which
        // clang 14 does not allow of a binding.
        const std::string& reading = entry.first;
        std::vector<Spelled>& forms = entry.second;
        std::stable_sort(forms.begin(), forms.end(),
                         [](const Spelled& x, const Spelled& y) { return x.score < y.score; });
        auto cost_of = [&](const std::string& w) {
            auto c = costs.of.find(reading + '\0' + w);
            return c == costs.of.end() ? unknown_cost : c->second;
        };
        const bool okuri = has_okurigana_letter(reading);
        auto b = lines.base.find(reading);
        Candidates& own = b != lines.base.end() ? b->second : lines.fill[reading];
        const bool in_base = b != lines.base.end();
        Candidates merged;
        auto early = [&](const Spelled& f) {
            if (!f.from_base) return false;
            if (okuri) return !in_base;
            if (std::any_of(own.words.begin(), own.words.end(), [&](const std::string& w) {
                    return !nouns_without_okurigana.count(w) && is_shorter_okurigana(w, f.word);
                }))
                return true;
            return own.words.empty() ||
                   cost_of(f.word) + spelled_word_margin < cost_of(own.words[0]);
        };
        for (const Spelled& f : forms)
            if (early(f)) merged.add(f.word);
        for (const std::string& w : own.words) merged.add(w);
        for (const Spelled& f : forms)
            if (f.from_base) merged.add(f.word);
        for (const Spelled& f : forms)
            if (!f.from_base && !in_base) merged.add(f.word);
        own = merged;
        if (in_base) {
            for (const Spelled& f : forms)
                if (!f.from_base) lines.fill[reading].add(f.word);
        } else {
            for (const Spelled& f : forms)
                if (f.from_base) lines.base_words.insert(reading + '\0' + f.word);
        }
    }
}

// An okuri-ari word on the line of a longer stem with its kana, where that
// line holds the word's shorter okurigana: かw /変/ gives 変わ on かわt /変/,
// before 変, so that かわった reads 変わった first (the editor reads the
// longer stem's line first). Only the base's words, only beside their
// shorter form.
void add_fuller_stems(Lines& lines, const Costs& costs) {
    std::map<std::string, std::vector<std::string>> fuller;  // by the longer stem's line
    auto has = [&](const std::string& r) { return lines.base.count(r) || lines.fill.count(r); };
    for_each_spelled_form(lines.base, costs,
                          [&](const std::string&, const std::string& stem, const std::string& c,
                              const std::string& form) {
                              const std::string whole = form.substr(0, form.find('\0'));
                              const std::string ending = whole.substr(stem.size());
                              for (std::size_t j = 2; j < ending.size(); j += 2) {
                                  if (!is_hiragana_at(ending, j - 2)) break;
                                  const std::string rest = ending.substr(j);
                                  for (char l = 'a'; l <= 'z'; ++l) {
                                      const std::string line = stem + ending.substr(0, j) + l;
                                      if (letter_starts(l, rest) && has(line))
                                          fuller[line].push_back(c + ending.substr(0, j));
                                  }
                              }
                          });
    for (auto& [reading, words] : fuller) {
        auto b = lines.base.find(reading);
        Candidates& own = b != lines.base.end() ? b->second : lines.fill[reading];
        Candidates merged;
        for (const std::string& w : own.words) {
            for (const std::string& f : words)
                if (is_shorter_okurigana(w, f)) merged.add(f);
            merged.add(w);
        }
        own = merged;
    }
}

// Where each word of a reading stands in its line: the base's words, then
// the fill's; of them first the common words of this reading, then the
// forms of common words, then the others, each part in that order (砂糖
// before 佐藤, 読み before 黄泉, 海 before 生み, 声 before 越え).
std::map<std::string, std::size_t> places_in_line(const Lines& lines, const std::string& reading,
                                                  const Common& common, const Costs& costs) {
    std::vector<std::string> words;
    if (auto b = lines.base.find(reading); b != lines.base.end()) words = b->second.words;
    if (auto f = lines.fill.find(reading); f != lines.fill.end())
        for (const std::string& w : f->second.words)
            if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
    std::stable_sort(words.begin(), words.end(), [&](const std::string& x, const std::string& y) {
        return commonness(common, costs, reading, x) < commonness(common, costs, reading, y);
    });
    // A common verb's form with て or た before the common nouns (言って and
    // 行って before 一手, 切って before 切手), which running text uses far less.
    auto te_form = [&](const std::string& w) {
        return commonness(common, costs, reading, w) == 1 &&
               costs.te_forms.count(reading + '\0' + w);
    };
    auto noun = [&](const std::string& w) {
        return commonness(common, costs, reading, w) == 0 && common.nouns.count(reading + '\0' + w);
    };
    if (auto n = std::find_if(words.begin(), words.end(), noun); n != words.end())
        std::stable_partition(n, words.end(), te_form);
    std::map<std::string, std::size_t> places;
    for (std::size_t i = 0; i < words.size(); ++i) places.emplace(words[i], i);
    return places;
}

std::vector<Item> rank_items(Lines& lines, const std::map<std::string, int>& holders,
                             const Costs& costs, const Common& common) {
    std::vector<Item> items;
    long base_rank = 0;
    // The base: its dictionaries in turn, shorter readings first within
    // each, they are the more common.
    std::vector<const std::pair<const std::string, Candidates>*> base;
    for (const auto& l : lines.base) base.push_back(&l);
    auto source = [&](const std::string& r) {
        auto s = lines.base_source.find(r);
        return s == lines.base_source.end() ? 0 : s->second;
    };
    std::stable_sort(base.begin(), base.end(), [&](auto* x, auto* y) {
        return std::make_pair(source(x->first), x->first.size()) <
               std::make_pair(source(y->first), y->first.size());
    });
    for (auto* l : base) {
        const auto places = places_in_line(lines, l->first, common, costs);
        for (std::size_t i = 0; i < l->second.words.size(); ++i) {
            const std::string& w = l->second.words[i];
            // Marked for now: the rare ones after the first of their line.
            const bool rare = i > 0 && commonness(common, costs, l->first, w) == 2;
            items.push_back({true, false, rare, base_rank++, places.at(w), l->first, w});
        }
    }
    // The fill, line by line.
    for (const auto& [reading, fill] : lines.fill) {
        std::set<std::string> taken;
        if (auto b = lines.base.find(reading); b != lines.base.end()) taken = b->second.seen;
        const auto places = places_in_line(lines, reading, common, costs);
        for (std::size_t i = 0; i < fill.words.size(); ++i) {
            const std::string& c = fill.words[i];
            if (!taken.insert(c).second) continue;
            const std::string key = reading + '\0' + c;
            auto cost = costs.of.find(key);
            long rank = cost != costs.of.end()
                            ? cost->second
                            : unknown_cost + cost_per_char * static_cast<long>(reading.size() / 2);
            rank += cost_per_place * static_cast<long>(i);
            if (lines.base_words.count(key)) rank -= bonus_of_base_words;
            auto h = holders.find(key);
            if (h != holders.end()) rank -= bonus_per_source * (h->second - 1);
            items.push_back({false, commonness(common, costs, reading, c) < 2, false, rank,
                             places.at(c), reading, c});
        }
    }
    // Where the base and the fill's common words need more than a group's
    // room (the か and し groups), the base's rare words after the first of
    // their line give way to the fill's common words; elsewhere they stay
    // first, in the base's order.
    std::map<std::uint16_t, std::size_t> needed;
    std::set<std::string> readings;
    auto group_of = [](const std::string& r) {
        return static_cast<std::uint16_t>(byte_at(r, 0) << 8 | byte_at(r, 1));
    };
    std::set<std::uint16_t> with_common;  // groups the fill has common words for
    for (const Item& item : items) {
        if (!item.base && !item.common) continue;
        needed[group_of(item.reading)] +=
            item.candidate.size() + 1 +
            (readings.insert(item.reading).second ? item.reading.size() + 3 : 0);
        if (item.common) with_common.insert(group_of(item.reading));
    }
    for (Item& item : items)
        item.yields = item.yields && with_common.count(group_of(item.reading)) &&
                      needed[group_of(item.reading)] > group_limit;
    auto tier = [](const Item& i) {
        return i.base && !i.yields ? 0 : i.common ? 1 : i.yields ? 2 : 3;
    };
    std::stable_sort(items.begin(), items.end(), [&](const Item& x, const Item& y) {
        return std::make_pair(tier(x), x.rank) < std::make_pair(tier(y), y.rank);
    });
    return items;
}

// ---- the groups ---------------------------------------------------------------------

struct Line {
    std::vector<std::pair<std::size_t, std::string>> candidates;  // order in the line, word
    std::size_t bytes = 0;                                        // length of the line with its LF
};

struct Group {
    std::map<std::string, Line> lines;  // by reading
    std::size_t bytes = 0;
};

std::uint16_t key_of(const std::string& reading) {
    return static_cast<std::uint16_t>(byte_at(reading, 0) << 8 | byte_at(reading, 1));
}

bool bytes_less(const std::string& a, const std::string& b) {
    int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return c != 0 ? c < 0 : a.size() < b.size();
}

void put_le(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}

bool write_file(const std::string& path, const std::string& data) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: make_dictionary OUT.IDX OUT.DIC [SKK-JISYO | --fill SKK-JISYO | "
                     "--rank IPADIC.csv]...\n");
        return 1;
    }
    Converters conv{iconv_open("SHIFT_JIS", "EUC-JP"), iconv_open("SHIFT_JIS", "UTF-8")};
    if (conv.from_euc == reinterpret_cast<iconv_t>(-1) ||
        conv.from_utf8 == reinterpret_cast<iconv_t>(-1)) {
        std::perror("make_dictionary: iconv to SHIFT_JIS");
        return 1;
    }

    Lines lines;
    Costs costs;
    Common common;
    std::map<std::string, int> holders;  // "reading NUL word" of the fill: how many hold it
    long rank_files = 0;
    for (int a = 3; a < argc; ++a) {
        const std::string option = argv[a];
        if (option == "--common" && a + 1 < argc) {
            read_common(argv[++a], conv, common);
            std::printf("make_dictionary: %zu common words from %s\n", common.words.size(),
                        argv[a]);
            continue;
        }
        if (option == "--rank" && a + 1 < argc) {
            read_costs(argv[++a], conv, costs);
            ++rank_files;
            continue;
        }
        const bool fill = option == "--fill" && a + 1 < argc;
        const bool own = option == "--own" && a + 1 < argc;
        if (fill || own) ++a;
        SourceCounts counts;
        std::vector<Entry> entries = read_skk(argv[a], conv, counts);
        std::set<std::string> held;  // "reading NUL word" of this dictionary
        for (const Entry& e : entries) {
            if (!fill) lines.base_source.emplace(e.reading, a);
            Candidates& line = (fill ? lines.fill : lines.base)[e.reading];
            for (const std::string& c : e.candidates) {
                if (fill && held.insert(e.reading + '\0' + c).second)
                    ++holders[e.reading + '\0' + c];
                if (own) common.words.insert(e.reading + '\0' + c);
                line.add(c);
            }
        }
        std::printf("make_dictionary: %s%s: %ld lines, %ld entries", fill ? "fill " : "", argv[a],
                    counts.lines, counts.entries);
        std::printf(" (dropped for Shift-JIS or form: %ld readings, %ld candidates)\n",
                    counts.dropped_readings, counts.dropped_candidates);
    }
    if (rank_files)
        std::printf("make_dictionary: %zu word costs from %ld files\n", costs.size(), rank_files);
    iconv_close(conv.from_euc);
    iconv_close(conv.from_utf8);

    // The base's okuri-ari words are spelled in the base's line of a whole
    // reading (or the fill's, when only the fill has one); the fill's follow
    // in the fill's lines.
    add_spelled_forms(lines, costs);
    add_fuller_stems(lines, costs);
    std::vector<Item> items = rank_items(lines, holders, costs, common);

    std::map<std::uint16_t, Group> groups;
    long kept = 0, no_room = 0, groups_refused = 0, base_no_room = 0, common_no_room = 0;
    for (const Item& item : items) {
        std::uint16_t key = key_of(item.reading);
        auto g = groups.find(key);
        if (g == groups.end()) {
            if (groups.size() >= max_groups) {
                ++groups_refused;
                continue;
            }
            g = groups.emplace(key, Group{}).first;
        }
        Group& group = g->second;
        auto l = group.lines.find(item.reading);
        bool fresh = l == group.lines.end();
        // A new line costs "reading /" and the LF besides the candidate.
        std::size_t line_bytes = fresh ? item.reading.size() + 3 : l->second.bytes;
        std::size_t cost = item.candidate.size() + 1 + (fresh ? line_bytes : 0);
        if (line_bytes + item.candidate.size() + 1 > line_limit ||
            group.bytes + cost > group_limit) {
            ++no_room;
            if (item.base) ++base_no_room;
            if (item.common) ++common_no_room;
            continue;
        }
        if (fresh) {
            l = group.lines.emplace(item.reading, Line{}).first;
            l->second.bytes = line_bytes;
        }
        l->second.candidates.emplace_back(item.order, item.candidate);
        l->second.bytes += item.candidate.size() + 1;
        group.bytes += cost;
        ++kept;
    }

    // Lay out the text and the index.
    std::string dic, idx;
    long entries = 0;
    std::vector<std::pair<std::size_t, std::uint16_t>> fullness;
    for (auto& [key, group] : groups) {
        if (group.lines.empty()) continue;
        put_le(idx, key, 2);
        put_le(idx, static_cast<std::uint32_t>(dic.size()), 4);
        std::vector<std::string> texts;
        for (auto& [reading, line] : group.lines) {
            std::stable_sort(line.candidates.begin(), line.candidates.end(),
                             [](const auto& x, const auto& y) { return x.first < y.first; });
            std::string text = reading + " /";
            for (const auto& c : line.candidates) text += c.second + "/";
            text += '\n';
            texts.push_back(std::move(text));
        }
        std::sort(texts.begin(), texts.end(), bytes_less);
        std::size_t start = dic.size();
        for (const auto& t : texts) dic += t;
        if (dic.size() - start != group.bytes) {
            std::fprintf(stderr, "make_dictionary: group %04X is %zu bytes, counted %zu\n", key,
                         dic.size() - start, group.bytes);
            return 1;
        }
        entries += static_cast<long>(texts.size());
        fullness.emplace_back(group.bytes, key);
    }
    put_le(idx, closing_key, 2);
    put_le(idx, static_cast<std::uint32_t>(dic.size()), 4);

    if (!write_file(argv[2], dic) || !write_file(argv[1], idx)) {
        std::perror("make_dictionary: writing the dictionary");
        return 1;
    }
    std::sort(fullness.rbegin(), fullness.rend());
    std::printf(
        "make_dictionary: kept %ld entries, %ld candidates, %zu bytes in %zu groups; %ld "
        "candidates found no room (%ld of them of the base, %ld common ones of the fill)",
        entries, kept, dic.size(), fullness.size(), no_room, base_no_room, common_no_room);
    if (groups_refused) std::printf(", %ld entries beyond %zu groups", groups_refused, max_groups);
    std::printf("\nmake_dictionary: fullest groups:");
    for (std::size_t i = 0; i < fullness.size() && i < 6; ++i)
        std::printf(" %02X%02X %zu", fullness[i].second >> 8, fullness[i].second & 0xFF,
                    fullness[i].first);
    std::printf(" (of %zu bytes)\n", group_limit);
    return 0;
}
