/*
 * Runs the dictionary code on an index and a dictionary cut from the input, then performs the
 * operations that the remaining bytes spell out. Each case writes both files anew, resets the
 * program's dictionary state and opens the pair, with an exit handler that turns an end of the
 * process into an exception. Results are checked after each operation, and after a learning step
 * the file is read back and compared with what it held before. The first broken check stops the
 * loop and is returned as text.
 */
#include "harness_dictionary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "control/key_loop.h"
#include "control/startup.h"
#include "harness_common.h"
#include "input/dictionary.h"
#include "input/kanji_conversion.h"
#include "platform/host_link.h"

namespace fuzz {

// Grows over all inputs of the process and is never reset; dictionary_harness reports it.
std::uint64_t dictionary_operations_run = 0;

namespace {

// Carries the exit status from the handler up to the catch in run_dictionary_case, so that an end
// of the program ends one case and not the fuzzer.
struct DictionaryEnded {
    int status;
};
[[noreturn]] void throw_dictionary_end(int status) {
    throw DictionaryEnded{status};
}

// Built once, by the static in run_dictionary_case. The dic directory has to exist before put_file
// writes there, as put_file aborts when it cannot open a file.
struct DictionarySetup {
    std::string root, index_file, dictionary_file;
    DictionarySetup() {
        root = scratch_dir("dictionary");
        scratch_dir("dictionary/dic");
        index_file = root + "/dic/JISYO.IDX";
        dictionary_file = root + "/dic/JISYO.DIC";
    }
};

// Moves `p` on by `n` bytes or by what is left, and gives the count taken. `p` must not exceed
// `size`, or the subtraction would wrap.
std::size_t take(std::size_t size, std::size_t& p, std::size_t n) {
    const std::size_t k = std::min(n, size - p);
    p += k;
    return k;
}

// The line the conversion learnt from, as the dictionary holds it now.
std::string entry_line_now() {
    // strnlen stops at the buffer's size even when the buffer holds no zero.
    return {reinterpret_cast<const char*>(tav::entry_line.data()),
            strnlen(reinterpret_cast<const char*>(tav::entry_line.data()), tav::entry_line.size())};
}

// Empty when every byte that differs between `before` and `after` lies in
// one stretch where `after` holds `line`: learning rewrites that line where
// it was read and nothing else. Otherwise what it wrote.
std::string changed_only_in(const std::string& before, const std::string& after,
                            const std::string& line) {
    // Both strings must have the same length; the caller makes sure with lines_only_reordered.
    // From "a /x/y/" to "a /y/x/" the first change is at 3 and the last at 5, and the 7-byte line
    // is found at offset 0.
    std::size_t first = 0;
    while (first < after.size() && after[first] == before[first]) ++first;
    if (first == after.size()) return "";
    // The scan back needs no lower bound, as it stops at `first` at the latest.
    std::size_t last = after.size() - 1;
    while (after[last] == before[last]) --last;
    // The stretch starts at or before the first change and reaches the last.
    const std::size_t lowest = last + 1 >= line.size() ? last + 1 - line.size() : 0;
    for (std::size_t at = lowest; at <= first; ++at) {
        if (after.compare(at, line.size(), line) == 0) return "";
    }
    return "wrote offsets " + std::to_string(first) + " to " + std::to_string(last) +
           ", not only the " + std::to_string(line.size()) + " bytes of its line";
}

}  // namespace

std::string run_dictionary_case(const std::uint8_t* data, std::size_t size) {
    static DictionarySetup setup;
    std::size_t p = 0;
    if (size < 4) return "";
    // The modulo comes before the cut to the input's size: a stored 1205 asks for 5 bytes. The
    // dictionary's length below has no modulo and can ask for up to 65535.
    std::size_t index_length = static_cast<std::size_t>(data[0] | data[1] << 8) % 1200;
    p = 2;
    const std::uint8_t* index_bytes = data + p;
    index_length = take(size, p, index_length);
    if (size - p < 2) return "";
    auto dictionary_length = static_cast<std::size_t>(data[p] | data[p + 1] << 8);
    p += 2;
    const std::uint8_t* dictionary_bytes = data + p;
    dictionary_length = take(size, p, dictionary_length);
    // Kept for the whole case: op 6 takes readings from it, and its size bounds find_entry and the
    // final size check.
    const std::string original(reinterpret_cast<const char*>(dictionary_bytes), dictionary_length);
    put_file(setup.index_file,
             std::string(reinterpret_cast<const char*>(index_bytes), index_length));
    put_file(setup.dictionary_file, original);

    tav::reset_dictionary();
    setenv("TAV_DRIVE_C", setup.root.c_str(), 1);
    std::snprintf(tav::index_path.data(), tav::index_path.size(), "C:\\dic\\jisyo.idx");
    std::snprintf(tav::dictionary_path.data(), tav::dictionary_path.size(), "C:\\dic\\jisyo.dic");
    // Set for each case, since op 5 of an earlier input may have left it at 0.
    tav::learning = 1;
    // Must be in place before open_dictionary, which may refuse the files by ending the process.
    pc::set_exit_handler(throw_dictionary_end);
    std::string fault;
    try {
        tav::open_dictionary();
        std::string held = original;  // what the file holds
        // The latest search's result, null included; op 4 learns from it, and find_entry leaves it
        // alone.
        const std::uint8_t* shown = nullptr;
        while (p < size && fault.empty()) {
            const std::uint8_t op = data[p++] % 7;
            ++dictionary_operations_run;
            // Zeroed and filled with at most 63 bytes, so the reading always ends in a zero.
            std::array<std::uint8_t, 64> reading{};
            if (op == 0 || op == 1 || op == 3) {
                if (p >= size) break;
                const std::size_t n = std::min<std::size_t>(data[p++] % 64, 63);
                // A reading cut short by the end of the input is used as far as it goes.
                const std::size_t k = std::min(n, size - p);
                std::memcpy(reading.data(), data + p, k);
                p += k;
            } else if (op == 6) {
                if (size - p < 2) break;
                // The + 1 keeps the modulus above zero for an empty dictionary. In "ab /x/\ncd
                // /y/\n" an offset of 9 walks back to 7, the start of its line, and the reading
                // becomes "cd".
                std::size_t at =
                    static_cast<std::size_t>(data[p] | data[p + 1] << 8) % (original.size() + 1);
                p += 2;
                while (at > 0 && original[at - 1] != '\n') --at;
                std::size_t n = 0;
                while (at + n < original.size() && original[at + n] != ' ' &&
                       original[at + n] != '\n' && n < 63) {
                    reading[n] = static_cast<std::uint8_t>(original[at + n]);
                    ++n;
                }
            }
            switch (op) {
                case 0:
                case 6:
                    shown = tav::next_candidate(reading.data(), tav::CandidateMode::new_search);
                    break;
                case 1:
                    shown = tav::next_candidate(reading.data(), tav::CandidateMode::next_in_entry);
                    break;
                case 2:
                    shown =
                        tav::next_candidate(reading.data(), tav::CandidateMode::previous_in_entry);
                    break;
                case 3: {
                    const std::int32_t at = tav::find_entry(reading.data());
                    // -1 is accepted, as is any offset inside the file; for an empty dictionary
                    // only -1 passes.
                    if (at < -1 || at >= static_cast<std::int32_t>(original.size())) {
                        fault = "find_entry gave " + std::to_string(at);
                    }
                    break;
                }
                case 4:
                    if (shown != nullptr) tav::learn_candidate(shown);
                    break;
                case 5:
                    tav::learning = tav::learning ? 0 : 1;
                    break;
            }
            if (shown != nullptr && std::memchr(shown, 0, tav::line_buffer_size) == nullptr) {
                fault = "a candidate without its terminating zero";
            }
            // Checked even when nothing was learnt, with learning off or no candidate shown: an
            // unchanged file passes both comparisons.
            if (op == 4 && fault.empty()) {
                // get_file opens the file separately and would miss bytes still waiting in a
                // stream's buffer.
                std::fflush(nullptr);  // the dictionary's stream among them
                const std::string now = get_file(setup.dictionary_file);
                std::string f = lines_only_reordered(held, now);
                if (!f.empty()) fault = "learning: " + f;
                // Only after the first comparison passed, because changed_only_in relies on equal
                // sizes.
                if (fault.empty()) f = changed_only_in(held, now, entry_line_now());
                if (!f.empty()) fault = "learning " + f;
                // The next learning is measured against this state, not against the original file.
                held = now;
            }
        }
        if (fault.empty()) {
            std::fflush(nullptr);
            const long now = file_size(setup.dictionary_file);
            if (now != static_cast<long>(original.size())) {
                fault = "JISYO.DIC changed its size to " + std::to_string(now);
            }
        }
    } catch (const DictionaryEnded& end) {
        // Refusing a dictionary at start-up is allowed, with the status of
        // a dictionary that cannot be had.
        if (end.status != 255) fault = "start-up ended with status " + std::to_string(end.status);
    }
    // Reached after a normal run and after a caught end alike, so the next case starts without
    // this handler.
    pc::set_exit_handler(nullptr);
    tav::reset_dictionary();
    return fault;
}

// The lambda reads the counter when called, so the summary gets the final count. The extern
// declaration in harness.h gives this const object external linkage.
const Harness dictionary_harness{run_dictionary_case, "dictionary operations",
                                 [] { return std::uint64_t{dictionary_operations_run}; }};

}  // namespace fuzz
