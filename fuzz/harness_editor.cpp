/*
 * Drives the whole editor in-process on a document and keys decoded from the input. Files that
 * stay the same are set up once; the work directory and the dictionary are restored before each
 * case. While the editor runs, the wait callback checks the state left by the previous key and
 * then notes the key to come, so a fault can name the key that caused it. A fault ends the run
 * early; otherwise the exit status, the dictionary and the names left in the directory are checked
 * afterwards.
 */
#include "harness_editor.h"

#include <dirent.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "control/startup.h"
#include "harness_common.h"
#include "platform/host_link.h"
#include "platform/keyboard.h"
#include "support/fixtures.h"
#include "support/in_process.h"
#include "support/invariants.h"
#include "text/text_buffer.h"

namespace fuzz {

std::uint64_t editor_keys_run = 0;

namespace {

// Includes the F4 that run_editor_case may put first; input bytes beyond this many keys are not
// used.
constexpr std::size_t max_keys = 4000;

// Every key the editor tells apart, and a few it must ignore. Lower-case
// letters come twice, as romaji are what most keys of a session are.
std::vector<pc::Key> make_key_table() {
    // An input byte picks a key by its position here, so inserting or reordering entries changes
    // what existing inputs do. Byte 65 gives 0x20 + 65 = 'a', and byte 95, the first after the
    // printable characters, gives 'a' again.
    std::vector<pc::Key> keys;
    for (char c = 0x20; c <= 0x7E; ++c)
        keys.push_back({static_cast<std::uint8_t>(c), pc::us_scan_of(c)});
    for (char c = 'a'; c <= 'z'; ++c)
        keys.push_back({static_cast<std::uint8_t>(c), pc::us_scan_of(c)});
    const pc::Key specials[] = {
        pc::keys::enter,
        pc::keys::esc,
        pc::keys::tab,
        pc::keys::backspace,
        pc::keys::shift_tab,
        pc::keys::up,
        pc::keys::down,
        pc::keys::left,
        pc::keys::right,
        pc::keys::home,
        pc::keys::end,
        pc::keys::page_up,
        pc::keys::page_down,
        pc::keys::insert,
        pc::keys::del,
        // Codes no key of the editor's gives.
        {0xE0, pc::scan::up},
        {0x82, 0x00},
        {0xA0, 0x00},
        {0xFF, 0xFF},
        {0x00, 0x00},
        {0x7F, pc::scan::backspace},
    };
    for (const pc::Key& k : specials) keys.push_back(k);
    // Function keys have no character, so only the scan code tells them apart.
    for (std::uint8_t f = pc::scan::f1; f <= pc::scan::f10; ++f) keys.push_back({0, f});
    for (char c = 'a'; c <= 'z'; ++c) keys.push_back(pc::keys::ctrl(c));
    // The line commands and the arrows once more, to reach long texts.
    for (const pc::Key& k : {pc::keys::ctrl_c, pc::keys::ctrl_d, pc::keys::ctrl_v, pc::keys::ctrl_v,
                             pc::keys::down, pc::keys::page_down}) {
        keys.push_back(k);
    }
    return keys;
}

// The dictionary the conversion works with: readings with okurigana, two
// lines of one reading, a candidate longer than the composition's output,
// one with a second-level kanji (read from the font file).
const std::vector<std::string> dictionary_lines = {
    "\x82\xa9\x82\xf1\x82\xb6 /\x8a\xbf\x8e\x9a/\x8a\xb4\x82\xb6/\x8a\xb2\x8e\x96/",  // かんじ
    "\x82\xa9i /\x8f\x91/\x8c\x87/",                                                  // かi
    "\x82\xa9 /\x89\xba/\x89\xbb/\x89\xdb/",                                          // か
    "\x82\xa9 /\x93\xfa/",                                                            // か
    "\x82\xc9\x82\xd9\x82\xf1\x82\xb2 /\x93\xfa\x96\x7b\x8c\xea/",  // にほんご
    "\x82\xc8\x82\xaa\x82\xa2 /" +
        [] {  // ながい
            std::string s;
            for (int i = 0; i < 30; ++i) s += "\x8a\xbf";
            return s;
        }() +
        "/\x98\x9f/",
    "\x82\xa0 /\x88\x9f/",  // あ
};

// Built once, by the static in run_editor_case. Font, character set and index are written here
// only; the dictionary's contents stay in memory, as each case writes them out again.
struct Setup {
    std::string drive_c, work, index, dictionary, dictionary_path;
    std::vector<pc::Key> key_table;
    Setup() {
        std::string root = scratch_dir("editor");
        drive_c = root + "/c";
        work = root + "/work";
        // The directories come before the files, since put_file aborts if it cannot open its
        // target.
        scratch_dir("editor/c/font");
        scratch_dir("editor/c/dic");
        scratch_dir("editor/work");
        put_file(drive_c + "/font/FONT.14", test::blank_edged(test::fixture_font(3600)));
        put_file(root + "/charset.bin", test::blank_edged(test::fixture_charset()));
        make_dictionary_pair(dictionary_lines, index, dictionary);
        put_file(drive_c + "/dic/JISYO.IDX", index);
        dictionary_path = drive_c + "/dic/JISYO.DIC";
        setenv("TAV_DRIVE_C", drive_c.c_str(), 1);
        setenv("TAV_CHARSET", (root + "/charset.bin").c_str(), 1);
        // Keeps a value inherited from the caller's environment out of the runs.
        unsetenv("TAV_PROGRAM");
        key_table = make_key_table();
    }
};

void empty_directory(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // unlink removes files but not subdirectories; the two dot entries are skipped.
        if (name != "." && name != "..") unlink((dir + "/" + name).c_str());
    }
    closedir(d);
}

std::vector<std::string> directory_names(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    return names;
}

// The state one case's checks keep between keys.
struct Watch {
    // The first fault found; once it is set, check_after_key does nothing more.
    std::string fault;
    // Both the number of keys noted so far and the index of the next one in run.keys.
    std::size_t keys_given = 0;
    pc::Key last_key{};
    // The modified flag as the previous check saw it, needed to notice a change from 1 to 0.
    bool was_modified = false;
    std::string work;
};
// Lets check_after_key reach the case under way; points to a local of run_editor_case and is null
// before the first case.
Watch* watch = nullptr;

// Runs its checks from the text model outwards to the screen and the saved file, and stops at the
// first that fails, so later checks can rely on the earlier ones.
void check_after_key() {
    Watch& w = *watch;
    if (!w.fault.empty()) return;
    std::string f = test::text_model_fault();
    // While help is shown after F1, the two screen checks are left out; the text model is still
    // checked.
    const bool help = w.last_key == pc::keys::f1 && test::help_screen_shown();
    if (f.empty() && !help) f = test::screen_fault();
    if (f.empty() && !help) f = test::text_rows_fault();
    // modified goes from 1 to 0 only by a save: the file must hold the text.
    if (f.empty() && w.was_modified && tav::modified == 0) {
        const std::string saved =
            get_file(w.work + "/" + tav::base_name_of(tav::document_path.data()));
        // The last two bytes that text_length counts are not part of the saved file, so they are
        // left out here.
        const std::string text(reinterpret_cast<const char*>(tav::TextBuffer),
                               tav::text_length - 2u);
        if (saved != text) f = "the saved file differs from the text";
    }
    // Updated only after the save check, which needs the old value.
    w.was_modified = tav::modified != 0;
    if (!f.empty()) {
        // The count starts at 1 for the first key; 0 means that the state before any key was
        // already broken.
        w.fault = f + " (after key " + std::to_string(w.keys_given) + ", " +
                  std::to_string(w.last_key.character) + ":" + std::to_string(w.last_key.scan) +
                  ")";
        pc::end_process(99);  // ends the run here
    }
}

}  // namespace

std::string run_editor_case(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    if (size < 3) return "";
    const std::uint8_t flags = data[0];
    // The remainder can be text_capacity + 1, so documents slightly too long for the buffer occur
    // too.
    const std::size_t length =
        static_cast<std::size_t>(data[1] | data[2] << 8) % (tav::text_capacity + 2u);
    std::size_t p = 3;
    std::string document;
    if (flags & 2) {
        const std::size_t n = std::min(length, size - p);
        document.assign(reinterpret_cast<const char*>(data + p), n);
        p += n;
    } else if (p < size) {
        // The length byte itself is not part of the pattern, hence the - 1. With P = 3, "abc" and
        // L = 8 the loop builds nine bytes, and the cut leaves "abcabcab".
        const std::size_t n = std::min<std::size_t>(data[p], size - p - 1);
        const std::string pattern(reinterpret_cast<const char*>(data + p + 1), n);
        p += 1 + n;
        while (!pattern.empty() && document.size() < length) document += pattern;
        // An empty pattern skips the loop and leaves the document empty; min keeps resize from
        // padding it with zeros.
        document.resize(std::min(document.size(), length));
    }

    test::InProcessRun run;
    if (!(flags & 4)) run.keys.push_back({0, 0x3E});  // F4: learning off
    for (; p < size && run.keys.size() < max_keys; ++p) {
        run.keys.push_back(setup.key_table[data[p] % setup.key_table.size()]);
    }

    // Emptied first, so that files found at the end come from this run.
    empty_directory(setup.work);
    // The previous case may have learnt and so reordered candidates; without this, results would
    // depend on the order of the inputs.
    put_file(setup.dictionary_path, setup.dictionary);
    const bool new_document = flags & 1;
    if (!new_document) put_file(setup.work + "/DOC.TXT", document);
    run.args = {new_document ? "NEW.TXT" : "DOC.TXT"};

    Watch w;
    w.work = setup.work;
    watch = &w;
    // Called when the editor waits for a key. The check looks at the result of last_key, so it
    // must come before last_key moves on. The first call checks the start state, and a call after
    // the last key checks without counting.
    run.on_wait = [&w, &run] {
        check_after_key();
        if (w.keys_given < run.keys.size()) {
            w.last_key = run.keys[w.keys_given];
            ++w.keys_given;
            ++editor_keys_run;
        }
    };
    // The document is passed as a bare name, so the run has to start inside the work directory;
    // the old one is restored before the results are judged.
    std::array<char, 4096> old_cwd{};
    if (getcwd(old_cwd.data(), old_cwd.size()) == nullptr || chdir(setup.work.c_str()) != 0) {
        return "cannot enter the scratch directory";
    }
    const int status = test::run_in_process(run);
    if (chdir(old_cwd.data()) != 0) return "cannot leave the scratch directory";
    // `w` ends with this function, so the pointer must not outlive it.
    watch = nullptr;
    // Comes before the status check: a fault ends the run through status 99, which would otherwise
    // hide the real message.
    if (!w.fault.empty()) return w.fault;
    if (status != 0 && status != 2) return "the editor ended with status " + std::to_string(status);

    // The dictionary keeps its size and every line its bytes; a save
    // leaves no temporary file behind.
    const std::string after = get_file(setup.dictionary_path);
    // Candidates may change places within a line when learning is on, so the files are not
    // compared byte for byte.
    std::string f = lines_only_reordered(setup.dictionary, after);
    if (!f.empty()) return "JISYO.DIC: " + f;
    for (const std::string& name : directory_names(setup.work)) {
        if (name != "DOC.TXT" && name != "NEW.TXT") return "left behind in the directory: " + name;
    }
    return "";
}

// The counter is read at the time of the call, so it covers every case run so far.
const Harness editor_harness{run_editor_case, "keys",
                             [] { return std::uint64_t{editor_keys_run}; }};

}  // namespace fuzz
