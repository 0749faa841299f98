// The editor as a coroutine on its own stack (ucontext): the emulated PC's
// wait-for-key hook and its process end both switch back to the benchmark.
#include "session.h"

#include <ucontext.h>
#include <valgrind/callgrind.h>

#include <array>
#include <chrono>
#include <cstdio>

#include "control/key_loop.h"
#include "control/reset.h"
#include "control/startup.h"
#include "hosts/shared/recovery_copies.h"
#include "input/dictionary.h"
#include "platform/host_link.h"
#include "screen/font_store.h"
#include "text/text_buffer.h"

namespace bench {

namespace {

constexpr std::size_t editor_stack_size = 1 << 20;  // bytes
alignas(64) std::array<std::uint8_t, editor_stack_size> editor_stack;

ucontext_t bench_context;
ucontext_t editor_context;
bool running = false;  // the editor waits for a key in editor_context
int status = 0;
std::string argument;

bool collecting = false;  // callgrind should count the editor's next run
bool counting = false;    // callgrind counts now
std::chrono::steady_clock::time_point run_start;
std::int64_t run_ns = 0;

std::uint32_t font_reads_at_start = 0;  // the counters when the measured run began
std::uint32_t dictionary_reads_at_start = 0;
ReadCounts measured_reads;

void begin_run() {
    if (collecting) {
        counting = true;
        font_reads_at_start = tav::font_file_reads;
        dictionary_reads_at_start = tav::dictionary_reads;
        CALLGRIND_TOGGLE_COLLECT;
    }
    run_start = std::chrono::steady_clock::now();
}

void end_run() {
    const auto now = std::chrono::steady_clock::now();
    if (counting) {
        CALLGRIND_TOGGLE_COLLECT;
        counting = false;
        measured_reads.font += tav::font_file_reads - font_reads_at_start;
        measured_reads.dictionary += tav::dictionary_reads - dictionary_reads_at_start;
    }
    run_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - run_start).count();
}

void wait_for_key() {
    end_run();
    swapcontext(&editor_context, &bench_context);
    begin_run();
}

[[noreturn]] void process_end(int exit_code) {
    end_run();
    running = false;
    status = exit_code;
    setcontext(&bench_context);
    __builtin_unreachable();
}

void editor_entry() {
    std::array<char, 4> program = {"tav"};
    std::array<char*, 3> argv = {program.data(), argument.data(), nullptr};
    begin_run();
    const int code = tav::tav_main(2, argv.data());
    process_end(code);
}

}  // namespace

bool start_editor(const std::string& document) {
    tav::reset_all();
    argument = document;
    pc::HostLink link;
    link.wait_for_key = wait_for_key;
    link.idle = hosts::keep_recovery_copy;
    pc::attach_host(link);
    pc::set_exit_handler(process_end);
    // Recovery copies are kept as the program keeps them, so that every
    // key pays their check at the wait (the benchmark's host never comes
    // back without a key, so no copy is written inside a step).
    if (hosts::open_recovery_directory()) {
        hosts::RecoveryText text;
        text.buffer = &tav::TextBuffer;
        text.length = &tav::text_length;
        text.modified = &tav::modified;
        hosts::start_recovery(document.c_str(), text);
    }
    getcontext(&editor_context);
    editor_context.uc_stack.ss_sp = editor_stack.data();
    editor_context.uc_stack.ss_size = editor_stack.size();
    editor_context.uc_link = nullptr;
    makecontext(&editor_context, editor_entry, 0);
    running = true;
    swapcontext(&bench_context, &editor_context);
    return running;
}

bool send_key(pc::Key key) {
    if (!running) return false;
    pc::push_key(key);
    swapcontext(&bench_context, &editor_context);
    return running;
}

bool editor_running() {
    return running;
}
int exit_status() {
    return status;
}
std::int64_t last_run_ns() {
    return run_ns;
}
void set_collecting(bool on) {
    collecting = on;
}

std::int64_t measure(void (*procedure)()) {
    const bool was_collecting = collecting;
    collecting = true;
    begin_run();
    procedure();
    end_run();
    collecting = was_collecting;
    return run_ns;
}

ReadCounts take_measured_reads() {
    const ReadCounts reads = measured_reads;
    measured_reads = {};
    return reads;
}

}  // namespace bench
