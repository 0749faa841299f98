// Kana-to-kanji conversion side by side with libskk, the library behind
// ibus-skk and fcitx-skk, on the same SKK dictionaries the build's JISYO.DIC
// is made from and the same readings: romaji typed, then the conversion
// key. Prints conversions per second of each and their ratio, and exits
// non-zero when the ratio is below its budget.
//   tav_skk_compare [SKK-JISYO files...]   (default: S, M, ML and L)
#include <libskk/libskk.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "input/dictionary.h"
#include "session.h"
#include "workload.h"

namespace {

// Three-unit readings from different groups (first kana).
constexpr const char* readings[] = {"kanji",  "sakana", "nihon", "sekai",
                                    "kotoba", "tegami", "yasai", "kagami"};
constexpr double seconds_per_side = 1.0;
constexpr std::size_t rounds = 3;
constexpr double least_ratio = 4.5;  // conversions a second over libskk's, the median round

using Clock = std::chrono::steady_clock;

struct Result {
    long conversions = 0;
    double seconds = 0;       // measured part only
    long with_candidate = 0;  // conversions that found a candidate
    double per_second() const {
        return seconds > 0 ? static_cast<double>(conversions) / seconds : 0;
    }
};

void give(pc::Key key) {
    if (!bench::send_key(key)) {
        std::fprintf(stderr, "skk_compare: the editor ended\n");
        std::exit(1);
    }
}

// TAV: romaji and Space in kana mode; Esc twice (untimed) abandons the
// conversion and the composition, so nothing is learnt. `space_only`
// counts the Space key alone.
Result run_tav(bool space_only) {
    const std::string document = bench::write_document("SKK.TXT", "\r\n");
    if (!bench::start_editor(document)) {
        std::fprintf(stderr, "skk_compare: the editor did not start\n");
        std::exit(1);
    }
    Result r;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds_per_side);
    std::vector<std::vector<pc::Key>> romaji;
    for (const char* reading : readings) romaji.push_back(bench::keys_of(reading));
    while (Clock::now() < end) {
        for (std::size_t i = 0; i < romaji.size(); ++i) {
            std::int64_t ns = 0;
            for (pc::Key key : romaji[i]) {
                give(key);
                ns += bench::last_run_ns();
            }
            if (space_only) ns = 0;
            give(bench::space_key);
            ns += bench::last_run_ns();
            // After Space, entry_line holds the line of the candidate shown,
            // or nothing when no reading had one (a new search empties it).
            if (tav::entry_line[0] != 0) ++r.with_candidate;
            give(bench::escape_key);
            give(bench::escape_key);
            r.seconds += static_cast<double>(ns) * 1e-9;
            ++r.conversions;
        }
    }
    return r;
}

// libskk: the same romaji with the first letter capitalised (SKK's way to
// start a reading), then SPC; the context is reset (untimed) after each.
Result run_libskk(const std::vector<std::string>& files) {
    skk_init();
    std::vector<SkkDict*> dicts;
    for (const std::string& f : files) {
        GError* error = nullptr;
        SkkFileDict* dict = skk_file_dict_new(f.c_str(), "EUC-JP", &error);
        if (dict == nullptr) {
            std::fprintf(stderr, "skk_compare: %s: %s\n", f.c_str(), error ? error->message : "?");
            std::exit(1);
        }
        dicts.push_back(SKK_DICT(dict));
    }
    SkkContext* context = skk_context_new(dicts.data(), static_cast<gint>(dicts.size()));
    std::vector<std::string> sequences;
    for (const char* reading : readings) {
        std::string keys;
        for (std::size_t i = 0; reading[i] != 0; ++i) {
            if (i > 0) keys += ' ';
            keys += i == 0 ? static_cast<char>(reading[i] - 'a' + 'A') : reading[i];
        }
        sequences.push_back(keys + " SPC");
    }
    Result r;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds_per_side);
    while (Clock::now() < end) {
        for (const std::string& keys : sequences) {
            const auto begin = Clock::now();
            skk_context_process_key_events(context, keys.c_str());
            const auto done = Clock::now();
            // "▼" marks a candidate on display.
            if (std::strncmp(skk_context_get_preedit(context), "\xE2\x96\xBC", 3) == 0) {
                ++r.with_candidate;
            }
            skk_context_reset(context);
            r.seconds += std::chrono::duration<double>(done - begin).count();
            ++r.conversions;
        }
    }
    g_object_unref(context);
    for (SkkDict* d : dicts) g_object_unref(d);
    return r;
}

void print(const char* name, const Result& r) {
    std::printf("%-40s %12.0f %10ld %9.1f%%\n", name, r.per_second(), r.conversions,
                100.0 * static_cast<double>(r.with_candidate) /
                    static_cast<double>(r.conversions ? r.conversions : 1));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
    if (files.empty()) {
        for (const char* f : {"/usr/share/skk/SKK-JISYO.S", "/usr/share/skk/SKK-JISYO.M",
                              "/usr/share/skk/SKK-JISYO.ML", "/usr/share/skk/SKK-JISYO.L"}) {
            if (std::filesystem::exists(f)) files.emplace_back(f);
        }
    }
    bench::prepare_work_directory();
    // Three rounds, each side in turn, so that a change of the machine's
    // load falls on both: the ratio is the median of the rounds'.
    std::array<Result, rounds> tav_cycles;
    std::array<Result, rounds> skks;
    std::array<double, rounds> ratios{};
    for (std::size_t i = 0; i < rounds; ++i) {
        tav_cycles[i] = run_tav(false);
        skks[i] = run_libskk(files);
        ratios[i] = tav_cycles[i].per_second() / skks[i].per_second();
    }
    const Result tav_space = run_tav(true);
    std::array<double, rounds> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    const double ratio = sorted[rounds / 2];
    std::printf("%-40s %12s %10s %10s\n", "conversion (8 three-unit readings)", "per second",
                "runs", "found");
    for (std::size_t i = 0; i < rounds; ++i) {
        print("tav: romaji + Space", tav_cycles[i]);
        print("libskk: romaji + SPC", skks[i]);
    }
    print("tav: Space alone", tav_space);
    const bool met = ratio >= least_ratio;
    std::printf(
        "ratio tav / libskk (romaji + conversion key): %.1f %.1f %.1f, median %.1f, "
        "budget >= %.1f: %s\n",
        ratios[0], ratios[1], ratios[2], ratio, least_ratio, met ? "met" : "MISSED");
    std::filesystem::remove_all(bench::work_directory());
    return met ? 0 : 1;
}
