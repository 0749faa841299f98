// The benchmark cases: each starts the editor on a document made here,
// puts the cursor where the case needs it, and then repeats one step: the
// measured key (or procedure) followed by the untimed keys that undo it.
// Run without arguments, Google Benchmark times the steps; with
// --callgrind (under valgrind --tool=callgrind --collect-atstart=no) each
// step's instructions are dumped under the case's name, and the file reads
// of each step are printed for bench/callgrind-budgets.sh.
// --write-document FILE writes the 16000-byte document and ends.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <valgrind/callgrind.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editing/cursor_movement.h"
#include "hosts/shared/recovery_copies.h"
#include "input/dictionary.h"
#include "screen/cursor_mark.h"
#include "screen/font_store.h"
#include "screen/text_rows.h"
#include "session.h"
#include "text/text_buffer.h"
#include "workload.h"

extern char** environ;

namespace bench {

namespace {

// ---- driving the editor --------------------------------------------------------

[[noreturn]] void give_up(const char* what) {
    std::fprintf(stderr, "benchmark: %s\n", what);
    std::exit(1);
}

void untimed(pc::Key key) {
    if (!send_key(key)) give_up("the editor ended during a case");
}

void untimed(const std::vector<pc::Key>& keys) {
    for (pc::Key key : keys) untimed(key);
}

void repeat(pc::Key key, int times) {
    for (int i = 0; i < times; ++i) untimed(key);
}

std::int64_t timed(pc::Key key) {
    set_collecting(true);
    const bool alive = send_key(key);
    set_collecting(false);
    if (!alive) give_up("the editor ended on a measured key");
    return last_run_ns();
}

void start(const std::string& path) {
    if (!start_editor(path)) give_up("the editor did not start");
}

// Cursor at `row` of the screen, `column` characters into its line, from
// the top of the text.
void place_cursor(int row, int column) {
    untimed(ctrl_t_key);
    repeat(down_key, row);
    repeat(right_key, column);
}

// Keeps a case that moves down the text away from its end: back to the top
// when fewer than two screens are left.
void keep_off_the_end(int row, int column) {
    if (tav::cursor_line + 24 >= tav::line_count) place_cursor(row, column);
}

// ---- documents ------------------------------------------------------------------

std::string kanji_lines_39;
std::string kanji_lines_38;
std::string ascii_lines_77;
std::string ascii_lines_76;
std::string ascii_lines_77_long;
std::string screenful;
std::string redraw_kanji1;
std::string redraw_kanji2;
std::string redraw_ascii;
std::string document_16000;
std::string document_15000;  // room left for what a case puts in

void make_documents() {
    kanji_lines_39 = write_document("K39.TXT", lines_of(Fill::kanji1, 14, 39));
    kanji_lines_38 = write_document("K38.TXT", lines_of(Fill::kanji1, 14, 38));
    ascii_lines_77 = write_document("A77.TXT", lines_of(Fill::ascii, 14, 77));
    ascii_lines_76 = write_document("A76.TXT", lines_of(Fill::ascii, 14, 76));
    // 202 lines of 77 letters: 15958 bytes.
    ascii_lines_77_long = write_document("A77LONG.TXT", lines_of(Fill::ascii, 202, 77));
    screenful = write_document("SCREEN.TXT", mixed_document(14 * 72));
    // One logical line wrapped into eleven full rows of 39 glyphs (a line
    // of 39 glyphs and its CR LF would take two rows).
    redraw_kanji1 = write_document("RK1.TXT", lines_of(Fill::kanji1, 1, 11 * 39));
    redraw_kanji2 = write_document("RK2.TXT", lines_of(Fill::kanji2, 1, 11 * 39));
    redraw_ascii = write_document("RA.TXT", lines_of(Fill::ascii, 11, 77));
    document_16000 = write_document("DOC16000.TXT", mixed_document(16000));
    document_15000 = write_document("DOC15000.TXT", mixed_document(15000));
}

// ---- the cases ------------------------------------------------------------------------

struct Case {
    const char* name;
    void (*setup)();
    std::int64_t (*step)();  // nanoseconds of the measured part
};

// Typing in the middle of a line on row 4 in direct input. (A line of 39
// kanji takes two rows, the second holding only its line end: row 4 is the
// third line's first.)
void setup_typing(const std::string& document, int column) {
    start(document);
    untimed(f10_key);
    place_cursor(4, column);
}

std::int64_t type_and_take_back() {
    const std::int64_t ns = timed(key_of('x'));
    untimed(backspace_key);
    return ns;
}

constexpr pc::Key undo_key = pc::keys::ctrl('z');
constexpr pc::Key redo_key = pc::keys::ctrl('y');

// Undo of one step, the step made again untimed before each: a typed
// letter (its undo deletes it) or a Backspace (its undo puts the character
// back).
std::int64_t undo_typed_letter() {
    untimed(key_of('x'));
    return timed(undo_key);
}

std::int64_t undo_backspace() {
    untimed(backspace_key);
    return timed(undo_key);
}

// One change and its undo and redo on the 15000-byte document, the
// cursor on row 5, ten characters into its line: the change timed and
// undone untimed; the change made untimed and its undo timed; the change
// made and undone in the setup, then its redo timed and undone untimed.
pc::Key change_key{};

void setup_change(pc::Key key) {
    start(document_15000);
    untimed(f10_key);
    place_cursor(5, 10);
    untimed(pc::keys::ctrl_c);  // the line Ctrl+V puts in
    change_key = key;
}

void setup_redo(pc::Key key) {
    setup_change(key);
    untimed(key);
    untimed(undo_key);
}

std::int64_t change_and_undo() {
    const std::int64_t ns = timed(change_key);
    untimed(undo_key);
    return ns;
}

std::int64_t undo_change() {
    untimed(change_key);
    return timed(undo_key);
}

std::int64_t redo_and_undo() {
    const std::int64_t ns = timed(redo_key);
    untimed(undo_key);
    return ns;
}

std::int64_t enter_and_join() {
    const std::int64_t ns = timed(enter_key);
    untimed(backspace_key);
    return ns;
}

std::int64_t enter_at_row_10() {
    keep_off_the_end(10, 25);
    const std::int64_t ns = timed(enter_key);
    untimed(backspace_key);  // joins: the cursor goes up to row 9
    untimed(down_key);
    return ns;
}

void redraw_screen() {
    tav::hide_cursor_mark();
    tav::redraw_text(tav::redraw_all);
    tav::show_cursor_mark();
}

std::int64_t full_redraw() {
    return measure(redraw_screen);
}

// One write of the recovery copy of a 16000-byte text, as the hosts
// make it when the host comes back without a key: the text, its header,
// fsync and rename. A byte of the text is turned each time, so that the
// copy always differs from the last one.
void write_recovery_copy() {
    tav::TextBuffer[0] ^= 0x01;
    hosts::save_recovery_copy();
}

std::int64_t recovery_copy() {
    return measure(write_recovery_copy);
}

std::int64_t right_and_back() {
    const std::int64_t ns = timed(right_key);
    untimed(left_key);
    return ns;
}

std::int64_t down_at_row_10() {
    keep_off_the_end(10, 0);
    return timed(down_key);
}

std::int64_t page_down_and_up() {
    const std::int64_t ns = timed(page_down_key);
    untimed(page_up_key);
    return ns;
}

std::int64_t end_and_top() {
    const std::int64_t ns = timed(ctrl_e_key);
    untimed(ctrl_t_key);
    return ns;
}

// ka ki ku ke ko sa si su se so: ten kana, abandoned with Esc.
std::int64_t compose_ten_kana() {
    std::int64_t ns = 0;
    for (pc::Key key : keys_of("kakikukekosasisuseso")) ns += timed(key);
    untimed(escape_key);
    return ns;
}

// A three-unit reading converted with Space; Esc back to the kana, Esc
// abandons it, so nothing is learnt.
std::int64_t convert(const char* romaji) {
    untimed(keys_of(romaji));
    const std::int64_t ns = timed(space_key);
    untimed(escape_key);
    untimed(escape_key);
    return ns;
}

std::int64_t convert_cached() {
    return convert("kanji");
}

bool other_group = false;
std::int64_t convert_after_group_change() {
    other_group = !other_group;
    return convert(other_group ? "sakana" : "kanji");
}

// Ctrl+F "q@" Enter in direct input: the 16000-byte text holds many q and
// no @, so F5 then walks the whole text, comparing at every q, and says so.
void setup_find_nowhere() {
    start(document_16000);
    untimed(f10_key);
    untimed(pc::keys::ctrl('f'));
    untimed(keys_of("q@"));
    untimed(enter_key);
}

std::int64_t find_again() {
    return timed(pc::keys::f5);
}

std::int64_t start_up() {
    set_collecting(true);
    const bool alive = start_editor(document_16000);
    set_collecting(false);
    if (!alive) give_up("the editor did not start");
    return last_run_ns();
}

const Case cases[] = {
    {"type/middle_of_39_kanji", [] { setup_typing(kanji_lines_39, 19); }, type_and_take_back},
    {"type/middle_of_77_ascii", [] { setup_typing(ascii_lines_77, 38); }, type_and_take_back},
    {"type/middle_of_77_ascii_16000_bytes", [] { setup_typing(ascii_lines_77_long, 38); },
     type_and_take_back},
    {"type/middle_of_38_kanji", [] { setup_typing(kanji_lines_38, 19); }, type_and_take_back},
    {"type/middle_of_76_ascii", [] { setup_typing(ascii_lines_76, 38); }, type_and_take_back},
    {"undo/typed_letter_76_ascii", [] { setup_typing(ascii_lines_76, 38); }, undo_typed_letter},
    {"undo/backspace_38_kanji", [] { setup_typing(kanji_lines_38, 19); }, undo_backspace},
    {"redo/typed_letter_76_ascii",
     [] {
         setup_typing(ascii_lines_76, 38);
         untimed(key_of('x'));
         untimed(undo_key);
     },
     redo_and_undo},
    {"change/letter_15000_bytes", [] { setup_change(key_of('x')); }, change_and_undo},
    {"undo/letter_15000_bytes", [] { setup_change(key_of('x')); }, undo_change},
    {"redo/letter_15000_bytes", [] { setup_redo(key_of('x')); }, redo_and_undo},
    {"change/enter_15000_bytes", [] { setup_change(enter_key); }, change_and_undo},
    {"undo/enter_15000_bytes", [] { setup_change(enter_key); }, undo_change},
    {"redo/enter_15000_bytes", [] { setup_redo(enter_key); }, redo_and_undo},
    {"change/line_cut_15000_bytes", [] { setup_change(pc::keys::ctrl_d); }, change_and_undo},
    {"undo/line_cut_15000_bytes", [] { setup_change(pc::keys::ctrl_d); }, undo_change},
    {"redo/line_cut_15000_bytes", [] { setup_redo(pc::keys::ctrl_d); }, redo_and_undo},
    {"change/paste_15000_bytes", [] { setup_change(pc::keys::ctrl_v); }, change_and_undo},
    {"undo/paste_15000_bytes", [] { setup_change(pc::keys::ctrl_v); }, undo_change},
    {"redo/paste_15000_bytes", [] { setup_redo(pc::keys::ctrl_v); }, redo_and_undo},
    {"enter/middle_of_screen",
     [] {
         start(screenful);
         place_cursor(5, 25);
     },
     enter_and_join},
    {"enter/row_10_scrolls",
     [] {
         start(document_15000);  // a full text would refuse the Enter
         place_cursor(10, 25);
     },
     enter_at_row_10},
    {"recovery/copy_of_16000_bytes",
     [] {
         start(document_16000);
         untimed(key_of('x'));
     },
     recovery_copy},
    {"redraw/11_rows_kanji1", [] { start(redraw_kanji1); }, full_redraw},
    {"redraw/11_rows_kanji2", [] { start(redraw_kanji2); }, full_redraw},
    {"redraw/11_rows_ascii", [] { start(redraw_ascii); }, full_redraw},
    {"cursor/right",
     [] {
         start(document_16000);
         place_cursor(5, 10);
     },
     right_and_back},
    {"cursor/down_at_row_10",
     [] {
         start(document_16000);
         place_cursor(10, 0);
     },
     down_at_row_10},
    {"cursor/page_down", [] { start(document_16000); }, page_down_and_up},
    {"cursor/ctrl_e", [] { start(document_16000); }, end_and_top},
    {"compose/ten_kana", [] { start(screenful); }, compose_ten_kana},
    {"convert/space_group_cached",
     [] {
         start(screenful);
         convert_cached();  // loads the group
     },
     convert_cached},
    {"convert/space_group_change", [] { start(screenful); }, convert_after_group_change},
    {"find/f5_through_16000_bytes", setup_find_nowhere, find_again},
    {"startup/to_first_screen", [] {}, start_up},
};

// ---- the whole process ---------------------------------------------------------------------

std::string key_script;

// build/tav on the 16000-byte document with a key script: start-up, the
// jump to the end, F3. Wall time of the whole process.
std::int64_t whole_process() {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
    env_strings.push_back("TAV_KEYS=" + key_script);
    env_strings.push_back("TAV_HOST=script");
    std::vector<char*> env;
    for (auto& s : env_strings) env.push_back(s.data());
    env.push_back(nullptr);
    std::string program = TAV_PROGRAM_BINARY;
    std::array<char*, 3> argv = {program.data(), document_16000.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data()) != 0) {
        give_up("cannot start the editor's program");
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) give_up("the editor's program failed");
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count();
}

// ---- the two ways of running ---------------------------------------------------------------

void run_with_google_benchmark(const Case& c, benchmark::State& state) {
    c.setup();
    take_measured_reads();
    for (auto _ : state) {
        const std::int64_t ns = c.step();
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    }
    const ReadCounts reads = take_measured_reads();
    state.counters["font_reads"] =
        benchmark::Counter(reads.font, benchmark::Counter::kAvgIterations);
    state.counters["dic_reads"] =
        benchmark::Counter(reads.dictionary, benchmark::Counter::kAvgIterations);
}

constexpr int callgrind_steps = 5;

// Each step dumped under the case's name; the reads of its measured part
// printed.
void run_under_callgrind(const Case& c) {
    c.setup();
    take_measured_reads();
    for (int i = 0; i < callgrind_steps; ++i) {
        CALLGRIND_ZERO_STATS;
        c.step();
        CALLGRIND_DUMP_STATS_AT(c.name);
        const ReadCounts reads = take_measured_reads();
        std::printf("reads %s font %u dictionary %u\n", c.name, reads.font, reads.dictionary);
    }
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--write-document") == 0) {
        // The 16000-byte document of the cases, for runs of the program.
        const std::string text = bench::mixed_document(16000);
        std::FILE* f = std::fopen(argv[2], "wb");
        if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) return 1;
        return std::fclose(f) == 0 ? 0 : 1;
    }
    bench::prepare_work_directory();
    // Recovery copies of the cases' documents stay in the work directory.
    setenv("XDG_STATE_HOME", (bench::work_directory() + "/state").c_str(), 1);
    bench::make_documents();
    bench::key_script = bench::work_directory() + "/end.keys";
    {
        std::FILE* f = std::fopen(bench::key_script.c_str(), "w");
        std::fputs("C-e F3\n", f);
        std::fclose(f);
    }
    const bool callgrind = argc > 1 && std::strcmp(argv[1], "--callgrind") == 0;
    if (callgrind) {
        for (const bench::Case& c : bench::cases) bench::run_under_callgrind(c);
    } else {
        for (const bench::Case& c : bench::cases) {
            benchmark::RegisterBenchmark(
                c.name,
                [&c](benchmark::State& state) { bench::run_with_google_benchmark(c, state); })
                ->UseManualTime()
                ->MinTime(0.2)
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(
            "process/start_to_end_16000_bytes",
            [](benchmark::State& state) {
                for (auto _ : state) {
                    state.SetIterationTime(static_cast<double>(bench::whole_process()) * 1e-9);
                }
            })
            ->UseManualTime()
            ->MinTime(0.5)
            ->Unit(benchmark::kMillisecond);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::filesystem::remove_all(bench::work_directory());
    return 0;
}
