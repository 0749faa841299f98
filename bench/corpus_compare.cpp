// Writing ordinary Japanese with TAV and with libskk (the library behind
// ibus-skk and fcitx-skk), each on its own copy of the same SKK sources:
// each corpus of bench/corpus/ (mails, a diary, recipes, instructions,
// written for the project, each conversion's intended word given) is typed
// key by key into the editor running in this process on the emulated PC,
// and into a libskk context. Both learn as they go: TAV into its copy of
// JISYO.DIC, libskk into a user dictionary of its own.
//
// Reported for each: keys per character of the text (Shift counted as a
// key, Ctrl too), the conversion key's presses, the share of conversions
// whose intended word was the first shown, and the words not found. Goals:
// TAV's intended word first in at least 95 % of conversions and not behind
// libskk, no word missing, fewer keys per character than libskk; a goal
// missed prints MISSED and ends with status 1.
//
//   tav_corpus_compare [CORPUS...] [SKK-JISYO...]   (default: the corpora of
//   the source tree, each on its own: everyday.txt, then held_out.txt, which
//   the dictionary is not tuned on; S, M, ML and L)
//
// How each is typed. TAV: a conversion's reading in romaji (its okurigana
// too), Space until the intended word shows; the next segment's first key
// commits it, Enter ends kana before a conversion and at the end; katakana
// is typed in kana, then F7. libskk: the reading's first letter in capitals
// starts it, the okurigana's first letter in capitals converts, otherwise
// SPC; SPC until the word shows, and once libskk shows its list of
// candidates (after four), SPC pages and one label key chooses; q before
// and after katakana; RET at a paragraph's end when something is on show.
// A word not found: TAV goes back to its kana with Esc and commits them
// with Enter, libskk with C-g and C-j.
#include <iconv.h>
#include <libskk/libskk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/kanji_conversion.h"
#include "session.h"
#include "text/text_buffer.h"
#include "workload.h"

namespace {

// ---- the corpus -------------------------------------------------------------------

enum class Kind { kana, conversion, katakana };

struct Segment {
    Kind kind;
    std::string text;     // kana: hiragana and punctuation; katakana: the katakana
    std::string surface;  // conversion: the word without its okurigana
    std::string stem;     // conversion: the reading of the surface (hiragana)
    std::string okuri;    // conversion: the okurigana (hiragana), maybe empty
    std::string meant() const { return kind == Kind::conversion ? surface + okuri : text; }
};

std::vector<Segment> parse_line(const std::string& line) {
    std::vector<Segment> out;
    std::string kana;
    auto flush = [&] {
        if (!kana.empty()) out.push_back({Kind::kana, kana, "", "", ""});
        kana.clear();
    };
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '{') {
            flush();
            std::size_t bar = line.find('|', i), end = line.find('}', i);
            std::string reading = line.substr(bar + 1, end - bar - 1);
            std::size_t star = reading.find('*');
            Segment s{Kind::conversion, "", line.substr(i + 1, bar - i - 1), reading, ""};
            if (star != std::string::npos) {
                s.stem = reading.substr(0, star);
                s.okuri = reading.substr(star + 1);
            }
            out.push_back(s);
            i = end + 1;
        } else if (line[i] == '[') {
            flush();
            std::size_t end = line.find(']', i);
            out.push_back({Kind::katakana, line.substr(i + 1, end - i - 1), "", "", ""});
            i = end + 1;
        } else {
            kana += line[i++];
        }
    }
    flush();
    return out;
}

std::vector<std::vector<Segment>> read_corpus(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "corpus_compare: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<std::vector<Segment>> paragraphs;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') paragraphs.push_back(parse_line(line));
    return paragraphs;
}

// ---- romaji --------------------------------------------------------------------------

// UTF-8 characters of a string.
std::vector<std::string> characters_of(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0xF0)
            n = 4;
        else if (b >= 0xE0)
            n = 3;
        else if (b >= 0xC0)
            n = 2;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

struct Romaji {
    const char* kana;
    const char* keys;
};
// Two-kana syllables first: the longest match wins.
constexpr Romaji romaji_table[] = {
    {"きゃ", "kya"}, {"きゅ", "kyu"}, {"きょ", "kyo"}, {"しゃ", "sha"}, {"しゅ", "shu"},
    {"しょ", "sho"}, {"ちゃ", "cha"}, {"ちゅ", "chu"}, {"ちょ", "cho"}, {"にゃ", "nya"},
    {"にゅ", "nyu"}, {"にょ", "nyo"}, {"ひゃ", "hya"}, {"ひゅ", "hyu"}, {"ひょ", "hyo"},
    {"みゃ", "mya"}, {"みゅ", "myu"}, {"みょ", "myo"}, {"りゃ", "rya"}, {"りゅ", "ryu"},
    {"りょ", "ryo"}, {"ぎゃ", "gya"}, {"ぎゅ", "gyu"}, {"ぎょ", "gyo"}, {"じゃ", "ja"},
    {"じゅ", "ju"},  {"じょ", "jo"},  {"びゃ", "bya"}, {"びゅ", "byu"}, {"びょ", "byo"},
    {"ぴゃ", "pya"}, {"ぴゅ", "pyu"}, {"ぴょ", "pyo"}, {"ふぁ", "fa"},  {"ふぃ", "fi"},
    {"ふぇ", "fe"},  {"ふぉ", "fo"},  {"てぃ", "thi"}, {"でぃ", "dhi"}, {"しぇ", "she"},
    {"ちぇ", "che"}, {"じぇ", "je"},  {"うぃ", "wi"},  {"うぇ", "we"},  {"あ", "a"},
    {"い", "i"},     {"う", "u"},     {"え", "e"},     {"お", "o"},     {"か", "ka"},
    {"き", "ki"},    {"く", "ku"},    {"け", "ke"},    {"こ", "ko"},    {"さ", "sa"},
    {"し", "shi"},   {"す", "su"},    {"せ", "se"},    {"そ", "so"},    {"た", "ta"},
    {"ち", "chi"},   {"つ", "tsu"},   {"て", "te"},    {"と", "to"},    {"な", "na"},
    {"に", "ni"},    {"ぬ", "nu"},    {"ね", "ne"},    {"の", "no"},    {"は", "ha"},
    {"ひ", "hi"},    {"ふ", "fu"},    {"へ", "he"},    {"ほ", "ho"},    {"ま", "ma"},
    {"み", "mi"},    {"む", "mu"},    {"め", "me"},    {"も", "mo"},    {"や", "ya"},
    {"ゆ", "yu"},    {"よ", "yo"},    {"ら", "ra"},    {"り", "ri"},    {"る", "ru"},
    {"れ", "re"},    {"ろ", "ro"},    {"わ", "wa"},    {"を", "wo"},    {"が", "ga"},
    {"ぎ", "gi"},    {"ぐ", "gu"},    {"げ", "ge"},    {"ご", "go"},    {"ざ", "za"},
    {"じ", "ji"},    {"ず", "zu"},    {"ぜ", "ze"},    {"ぞ", "zo"},    {"だ", "da"},
    {"ぢ", "di"},    {"づ", "du"},    {"で", "de"},    {"ど", "do"},    {"ば", "ba"},
    {"び", "bi"},    {"ぶ", "bu"},    {"べ", "be"},    {"ぼ", "bo"},    {"ぱ", "pa"},
    {"ぴ", "pi"},    {"ぷ", "pu"},    {"ぺ", "pe"},    {"ぽ", "po"},    {"ぁ", "xa"},
    {"ぃ", "xi"},    {"ぅ", "xu"},    {"ぇ", "xe"},    {"ぉ", "xo"},    {"ゃ", "xya"},
    {"ゅ", "xyu"},   {"ょ", "xyo"},   {"ー", "-"},     {"、", ","},     {"。", "."},
    {"「", "["},     {"」", "]"},     {"！", "!"},     {"？", "?"},
};

// Katakana to hiragana (ー stays), UTF-8.
std::string hiragana_of(const std::string& katakana) {
    std::string out;
    for (const std::string& c : characters_of(katakana)) {
        // U+30A1..U+30F6 are E3 82 A1 .. E3 83 B6; hiragana is 0x60 lower.
        if (c.size() == 3 && static_cast<unsigned char>(c[0]) == 0xE3) {
            unsigned code = (static_cast<unsigned char>(c[1]) & 0x3Fu) << 6 |
                            (static_cast<unsigned char>(c[2]) & 0x3Fu);
            code |= 0x3000;
            if (code >= 0x30A1 && code <= 0x30F6) {
                code -= 0x60;
                out += static_cast<char>(0xE3);
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The romaji of hiragana (and the punctuation above): っ doubles the next
// consonant, ん is "n" before a consonant and "nn" before a vowel, y, n,
// punctuation or at the end (`final_n` is what the end takes).
std::string romaji_of(const std::string& hiragana, const char* final_n = "nn") {
    std::vector<std::string> units;
    const std::vector<std::string> chars = characters_of(hiragana);
    for (std::size_t i = 0; i < chars.size();) {
        const Romaji* hit = nullptr;
        for (const Romaji& r : romaji_table) {
            const auto k = characters_of(r.kana);
            if (i + k.size() <= chars.size() &&
                std::equal(k.begin(), k.end(), chars.begin() + static_cast<long>(i))) {
                hit = &r;
                break;
            }
        }
        if (hit != nullptr) {
            units.emplace_back(hit->keys);
            i += characters_of(hit->kana).size();
        } else {
            units.push_back(chars[i]);  // っ and ん, settled below
            ++i;
        }
    }
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::string next = i + 1 < units.size() ? units[i + 1] : "";
        if (units[i] == "っ") {
            out += next.empty() ? "xtu" : next.substr(0, 1);
        } else if (units[i] == "ん") {
            const bool consonant =
                !next.empty() && std::strchr("aiueoyn,.-[]!?", next[0]) == nullptr;
            out += consonant ? "n" : next.empty() ? final_n : "nn";
        } else {
            out += units[i];
        }
    }
    return out;
}

bool needs_shift(char c) {
    return (c >= 'A' && c <= 'Z') || std::strchr("!?{}()\"~_+:<>|@#$%^&*", c) != nullptr;
}

// ---- Shift-JIS ---------------------------------------------------------------------

std::string convert(const std::string& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    std::string out(text.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size(), out_left = out.size();
    char* o = out.data();
    if (cd == reinterpret_cast<iconv_t>(-1) ||
        iconv(cd, &in, &in_left, &o, &out_left) == static_cast<std::size_t>(-1)) {
        std::fprintf(stderr, "corpus_compare: no %s form of %s\n", to, text.c_str());
        std::exit(1);
    }
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

// ---- the results --------------------------------------------------------------------

struct Result {
    std::vector<std::string> later;  // "word: first shown, Spaces" of the conversions not first
    long keys = 0;
    long conversion_keys = 0;  // Space (SPC) and the label keys that choose
    long conversions = 0;
    long first = 0;  // conversions whose intended word was the first shown
    std::vector<std::string> missing;
    std::vector<bool> found;  // of each conversion in turn
    std::string text;         // what was written, UTF-8
};

// ---- TAV ---------------------------------------------------------------------------

struct TavTyping {
    Result r;
    void key(pc::Key k, bool shifted = false) {
        if (!bench::send_key(k)) {
            std::fprintf(stderr, "corpus_compare: the editor ended\n");
            std::exit(1);
        }
        r.keys += 1 + (shifted ? 1 : 0);
    }
    void type(const std::string& romaji) {
        for (char c : romaji) key(bench::key_of(c), needs_shift(c));
    }
    std::string shown() const { return reinterpret_cast<const char*>(tav::shown_conversion()); }
};

Result run_tav(const std::vector<std::vector<Segment>>& corpus) {
    // A new document, as a writer starts one.
    const std::string document =
        (std::filesystem::path(bench::work_directory()) / "CORPUS.TXT").string();
    if (!bench::start_editor(document)) {
        std::fprintf(stderr, "corpus_compare: the editor did not start\n");
        std::exit(1);
    }
    TavTyping t;
    for (const auto& paragraph : corpus) {
        // On the status row: nothing, kana being composed, or a conversion or
        // katakana on show, which the next letter commits.
        enum { idle, composing, on_show } row = idle;
        for (const Segment& s : paragraph) {
            if (s.kind == Kind::kana) {
                t.type(romaji_of(s.text, "n"));
                row = composing;
                continue;
            }
            if (row == composing) t.key(bench::enter_key);  // the kana before it
            if (s.kind == Kind::katakana) {
                t.type(romaji_of(hiragana_of(s.text), "n"));
                t.key(pc::keys::f7);
                row = on_show;
                continue;
            }
            ++t.r.conversions;
            t.type(romaji_of(s.stem + s.okuri, "n"));
            const std::string meant = convert(s.meant(), "SHIFT_JIS", "UTF-8");
            bool found = false;
            std::string first_shown, first_shown_sjis;
            for (int spaces = 1; spaces <= 300; ++spaces) {
                t.key(bench::space_key);
                ++t.r.conversion_keys;
                const std::string shown = t.shown();
                if (spaces == 1) {
                    first_shown_sjis = shown;
                    first_shown = convert(shown, "UTF-8", "SHIFT_JIS");
                }
                if (spaces > 1 && shown == meant)
                    t.r.later.push_back(s.meant() + ": " + first_shown + " first, " +
                                        std::to_string(spaces) + " Spaces");
                if (shown == meant) {
                    found = true;
                    if (spaces == 1) ++t.r.first;
                    break;
                }
                if (spaces > 1 && shown == first_shown_sjis) break;  // round every reading
            }
            t.r.found.push_back(found);
            row = on_show;
            if (!found) {
                // Back to the kana (Esc), which Enter commits as they are.
                t.r.missing.push_back(s.meant());
                t.key(bench::escape_key);
                t.key(bench::enter_key);
                row = idle;
            }
        }
        if (row != idle) t.key(bench::enter_key);
        // The line end between paragraphs is not counted, nor is it a
        // character of the text.
        bench::send_key(bench::enter_key);
    }
    std::string sjis(reinterpret_cast<const char*>(tav::TextBuffer),
                     tav::text_length >= 2 ? tav::text_length - 2u : 0u);
    t.r.text = convert(sjis, "UTF-8", "SHIFT_JIS");
    return t.r;
}

// ---- libskk ------------------------------------------------------------------------

struct SkkTyping {
    SkkContext* context;
    Result r;
    // One key by libskk's name ("a", "A", "SPC", "C-j"); Shift and Ctrl
    // count as keys of their own.
    void key(const std::string& name) {
        skk_context_process_key_events(context, name.c_str());
        r.keys += 1;
        if (name.size() == 1 && needs_shift(name[0])) r.keys += 1;
        if (name.rfind("C-", 0) == 0) r.keys += 1;
        gchar* out = skk_context_poll_output(context);
        r.text += out;
        g_free(out);
    }
    void type(const std::string& romaji) {
        for (char c : romaji) key(std::string(1, c));
    }
};

std::string capitalised(std::string romaji) {
    if (!romaji.empty() && romaji[0] >= 'a' && romaji[0] <= 'z') romaji[0] = romaji[0] - 'a' + 'A';
    return romaji;
}

Result run_libskk(const std::vector<std::vector<Segment>>& corpus,
                  const std::vector<std::string>& files, const std::string& user_dict) {
    skk_init();
    std::vector<SkkDict*> dicts;
    GError* error = nullptr;
    SkkUserDict* user = skk_user_dict_new(user_dict.c_str(), "UTF-8", &error);
    if (user == nullptr) {
        std::fprintf(stderr, "corpus_compare: %s: %s\n", user_dict.c_str(),
                     error ? error->message : "?");
        std::exit(1);
    }
    dicts.push_back(SKK_DICT(user));
    for (const std::string& f : files) {
        SkkFileDict* dict = skk_file_dict_new(f.c_str(), "EUC-JP", &error);
        if (dict == nullptr) {
            std::fprintf(stderr, "corpus_compare: %s: %s\n", f.c_str(),
                         error ? error->message : "?");
            std::exit(1);
        }
        dicts.push_back(SKK_DICT(dict));
    }
    SkkTyping t{skk_context_new(dicts.data(), static_cast<gint>(dicts.size())), {}};
    for (const auto& paragraph : corpus) {
        for (const Segment& s : paragraph) {
            if (s.kind == Kind::kana) {
                t.type(romaji_of(s.text));
                continue;
            }
            if (s.kind == Kind::katakana) {
                t.key("q");
                t.type(romaji_of(hiragana_of(s.text)));
                t.key("q");
                continue;
            }
            ++t.r.conversions;
            std::string okuri_rest;  // typed after the choice
            const std::string stem = romaji_of(s.stem);
            t.type(capitalised(stem));
            if (s.okuri.empty()) {
                t.key("SPC");
                ++t.r.conversion_keys;
            } else {
                // The okurigana's first letter in capitals converts once its
                // kana is whole; a doubled consonant (っ) is one more letter.
                const std::string okuri = romaji_of(s.okuri);
                t.key(capitalised(okuri.substr(0, 1)));
                std::size_t taken = 1;
                while (taken < okuri.size() && skk_context_get_candidates(t.context) != nullptr &&
                       skk_candidate_list_get_size(skk_context_get_candidates(t.context)) == 0) {
                    t.key(okuri.substr(taken++, 1));
                }
                okuri_rest = okuri.substr(taken);
            }
            SkkCandidateList* list = skk_context_get_candidates(t.context);
            const int size = skk_candidate_list_get_size(list);
            int index = -1;
            for (int i = 0; i < size && index < 0; ++i)
                if (s.surface == skk_candidate_get_text(skk_candidate_list_get(list, i))) index = i;
            if (index > 0)
                t.r.later.push_back(s.meant() + ": " +
                                    skk_candidate_get_text(skk_candidate_list_get(list, 0)) +
                                    " first, place " + std::to_string(index + 1));
            if (index < 0) {
                t.r.missing.push_back(s.meant());
                t.r.found.push_back(false);
                t.key("C-g");  // back to the reading
                t.key("C-j");  // committed as kana
            } else {
                t.r.found.push_back(true);
                if (index == 0) ++t.r.first;
                const auto page_start = static_cast<int>(skk_candidate_list_get_page_start(list));
                const auto page_size = static_cast<int>(skk_candidate_list_get_page_size(list));
                if (index < page_start) {
                    for (int i = 0; i < index; ++i) {
                        t.key("SPC");
                        ++t.r.conversion_keys;
                    }
                } else {
                    // SPC up to the list and through its pages, then the label.
                    const int pages = page_start + (index - page_start) / page_size;
                    for (int i = 0; i < pages; ++i) {
                        t.key("SPC");
                        ++t.r.conversion_keys;
                    }
                    skk_candidate_list_select_at(
                        list, static_cast<guint>((index - page_start) % page_size));
                    t.r.keys += 1;
                    ++t.r.conversion_keys;
                    gchar* out = skk_context_poll_output(t.context);
                    t.r.text += out;
                    g_free(out);
                }
            }
            t.type(okuri_rest);
        }
        // The end of the paragraph: what is on show is committed (RET, as
        // TAV's Enter); the line end itself is not typed.
        if (skk_context_get_preedit(t.context)[0] != 0) t.key("RET");
    }
    g_object_unref(t.context);
    for (SkkDict* d : dicts) g_object_unref(d);
    return t.r;
}

// The text the corpus means, each paragraph followed by `line_end`; with
// `found`, a word not found stands as its kana, as both programs leave it.
std::string meant_text(const std::vector<std::vector<Segment>>& corpus, const char* line_end,
                       const std::vector<bool>* found = nullptr) {
    std::string out;
    std::size_t conversion = 0;
    for (const auto& paragraph : corpus) {
        for (const Segment& s : paragraph) {
            const bool kana = s.kind == Kind::conversion && found != nullptr &&
                              conversion < found->size() && !(*found)[conversion];
            out += kana ? s.stem + s.okuri : s.meant();
            if (s.kind == Kind::conversion) ++conversion;
        }
        out += line_end;
    }
    return out;
}

std::string without_line_ends(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

long characters_in(const std::vector<std::vector<Segment>>& corpus) {
    return static_cast<long>(characters_of(meant_text(corpus, "")).size());
}

void print(const char* name, const Result& r, long chars) {
    std::printf("%-8s %8ld %8.2f %9ld %11ld %8.1f%% %8zu\n", name, r.keys,
                static_cast<double>(r.keys) / static_cast<double>(chars), r.conversion_keys,
                r.conversions,
                100.0 * static_cast<double>(r.first) / static_cast<double>(r.conversions),
                r.missing.size());
    for (const std::string& w : r.missing) std::printf("  %s: not found: %s\n", name, w.c_str());
    if (std::getenv("TAV_CORPUS_VERBOSE") != nullptr)
        for (const std::string& w : r.later) std::printf("  %s: %s\n", name, w.c_str());
}

// Writes one corpus with both, each from a fresh copy of the dictionary, and
// prints the figures; what misses a goal is added to `missed`, named by the
// corpus.
void compare(const std::string& corpus_path, const std::vector<std::string>& files,
             std::vector<std::string>& missed) {
    const auto corpus = read_corpus(corpus_path);
    const long chars = characters_in(corpus);
    const std::string name = std::filesystem::path(corpus_path).filename().string();

    bench::prepare_work_directory();
    const Result tav = run_tav(corpus);
    const Result skk = run_libskk(
        corpus, files, (std::filesystem::path(bench::work_directory()) / "user-jisyo").string());
    std::filesystem::remove_all(bench::work_directory());

    std::printf("corpus: %s, %ld characters, %ld conversions\n", corpus_path.c_str(), chars,
                tav.conversions);
    std::printf("%-8s %8s %8s %9s %11s %9s %8s\n", "", "keys", "per char", "Space", "conversions",
                "first", "missing");
    print("tav", tav, chars);
    print("libskk", skk, chars);

    auto miss = [&](const std::string& what) { missed.push_back(name + ": " + what); };
    auto same_text = [](const char* who, const std::string& written, const std::string& meant) {
        if (written == meant) return true;
        std::size_t at = 0;
        while (at < written.size() && at < meant.size() && written[at] == meant[at]) ++at;
        at = at > 30 ? at - 30 : 0;
        std::printf("%s wrote \"%s\"\n  meant \"%s\"\n", who, written.substr(at, 90).c_str(),
                    meant.substr(at, 90).c_str());
        return false;
    };
    // What each wrote is checked, line ends aside (libskk's context gives
    // none for RET), words not found as their kana.
    if (!same_text("tav", without_line_ends(tav.text), meant_text(corpus, "", &tav.found)))
        miss("tav wrote another text");
    if (!same_text("libskk", without_line_ends(skk.text), meant_text(corpus, "", &skk.found)))
        miss("libskk wrote another text");
    const double tav_first = static_cast<double>(tav.first) / static_cast<double>(tav.conversions);
    const double skk_first = static_cast<double>(skk.first) / static_cast<double>(skk.conversions);
    if (tav_first < 0.95) miss("tav's intended word first in under 95 % of conversions");
    if (tav_first < skk_first) miss("tav's intended word first less often than libskk's");
    if (!tav.missing.empty()) miss("words of the corpus missing in tav");
    if (tav.keys >= skk.keys) miss("tav needs no fewer keys per character than libskk");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> corpora, files;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).find("SKK-JISYO") == std::string::npos)
            corpora.emplace_back(argv[i]);
        else
            files.emplace_back(argv[i]);
    }
    if (corpora.empty()) corpora = {TAV_CORPUS_DIR "/everyday.txt", TAV_CORPUS_DIR "/held_out.txt"};
    if (files.empty())
        files = {"/usr/share/skk/SKK-JISYO.S", "/usr/share/skk/SKK-JISYO.M",
                 "/usr/share/skk/SKK-JISYO.ML", "/usr/share/skk/SKK-JISYO.L"};
    std::vector<std::string> missed;
    for (const std::string& corpus : corpora) compare(corpus, files, missed);
    for (const std::string& m : missed) std::printf("MISSED: %s\n", m.c_str());
    return missed.empty() ? 0 : 1;
}
