// The DOS program's process: the entry from the start-up code (the
// arguments from the program segment prefix, the program's path from the
// environment), the host link that the DOS half keeps empty (the machine
// itself shows the screen and gives the keys), and the end of the process
// through INT 21h 4Ch.
#include "platform_dos/process.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "control/startup.h"
#include "platform/console.h"
#include "platform/host_link.h"
#include "platform/process.h"
#include "platform/video_memory.h"
#include "platform_dos/machine.h"
#include "platform_dos/streams.h"

extern "C" std::uint16_t psp_segment;
std::uint16_t psp_segment = 0;  // set by the start-up code before anything runs

extern "C" {
using Initializer = void (*)();
extern Initializer __init_array_start[];
extern Initializer __init_array_end[];
}

namespace dos {

Registers dos_call(Registers r) {
    interrupt<0x21>(r);
    if (r.carry) set_errno(r.ax);
    return r;
}

void set_errno(std::uint16_t dos_error) {
    switch (dos_error) {
        case 2:  // file not found
        case 3:  // path not found
            errno = ENOENT;
            break;
        case 5:   // access denied
        case 19:  // write-protected disk
            errno = EACCES;
            break;
        case 4:  // too many open files
            errno = EMFILE;
            break;
        default:
            errno = EIO;
    }
}

namespace {

// Bytes kept for the stack at the top of the data segment, above the heap.
// The deepest stack the DOSBox runs reach is a save under the key loop,
// about 1.3 KB; the rest is room for the interrupts of the machine's own
// drivers, which run on this stack too.
constexpr std::uintptr_t stack_reserve = TAV_DOS_STACK_BYTES;
// The reserve's lowest bytes, which no run should reach: one that does
// says so as it ends.
constexpr std::uintptr_t stack_guard = 512;
constexpr std::uintptr_t segment_size = 0x10000;

struct ProcessState {
    std::array<char, 80> program{};     // the program's path from the environment
    std::array<char, 128> arguments{};  // the command tail, its words cut by zeros
    std::array<char*, 8> argv{};        // the program and the first words (the editor reads one)
    std::size_t argc = 0;
};
ProcessState process;

// The program's path: after the environment's strings (each ended by a
// zero, the last by two), a word of 1 and the path (DOS 3.0 and later).
void read_program_path() {
    const std::uint16_t environment =
        static_cast<std::uint16_t>(peek({psp_segment, 0x2C}) | peek({psp_segment, 0x2D}) << 8);
    std::uint32_t at = 0;
    while (at < 0x8000 &&
           (peek(far_at(environment, at)) != 0 || peek(far_at(environment, at + 1)) != 0))
        ++at;
    at += 4;  // the two zeros and the word of 1
    std::size_t n = 0;
    while (n + 1 < process.program.size()) {
        const char c = static_cast<char>(peek(far_at(environment, at + n)));
        if (c == '\0') break;
        process.program[n++] = c;
    }
    process.program[n] = '\0';
}

// The command tail at offset 80h of the prefix: a count, the characters
// and a CR; words are separated by spaces and tabs.
void read_arguments() {
    std::size_t length = peek({psp_segment, 0x80});
    if (length > 126) length = 126;
    for (std::size_t i = 0; i < length; ++i)
        process.arguments[i] =
            static_cast<char>(peek({psp_segment, static_cast<std::uint16_t>(0x81 + i)}));
    process.arguments[length] = '\0';
    process.argv[process.argc++] = process.program.data();
    char* p = process.arguments.data();
    while (*p != '\0' && process.argc + 1 < process.argv.size()) {
        while (*p == ' ' || *p == '\t') *p++ = '\0';
        if (*p == '\0' || *p == '\r') break;
        process.argv[process.argc++] = p;
        while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r') ++p;
        if (*p == '\r') *p = '\0';
    }
    process.argv[process.argc] = nullptr;
}

// The stack's reserve is painted at the start; at the end a build with
// TAV_DOS_STACK_REPORT says how deep the stack went (which is how the
// reserve's size was chosen), and every build does when the stack reached
// the guard at the reserve's bottom, close to the heap's last buffer.
constexpr std::uint8_t stack_paint = 0x5A;

void paint_stack() {
    std::uint8_t here = 0;
    // Up to a little below this frame: what is above is in use.
    const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(&here) - 64;
    for (std::uintptr_t at = heap_limit(); at < top; ++at)
        *reinterpret_cast<std::uint8_t*>(at) = stack_paint;
}

[[noreturn]] void exit_to_dos(int status) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(heap_limit());
    while (*p == stack_paint) ++p;
    const auto deepest = reinterpret_cast<std::uintptr_t>(p);
#if defined(TAV_DOS_STACK_REPORT)
    constexpr bool report = true;
#else
    const bool report = deepest < heap_limit() + stack_guard;
#endif
    if (report) {
        pc::console_printf("stack: %u of %u bytes used\n",
                           static_cast<unsigned>(segment_size - 16 - deepest),
                           static_cast<unsigned>(stack_reserve - 16));
    }
    close_all_streams();
    Registers r;
    r.ax = static_cast<std::uint16_t>(0x4C00 | (status & 0xFF));
    dos_call(r);
    for (;;) {
    }
}

}  // namespace

std::uintptr_t heap_limit() {
    return segment_size - stack_reserve;
}

const char* started_path() {
    return process.program.data();
}

void fail(const char* format, ...) {
    pc::set_adapter_mode(false);
    std::array<char, 160> line{};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line.data(), line.size(), format, arguments);
    va_end(arguments);
    pc::console_printf("%s", line.data());
    exit_to_dos(255);
}

}  // namespace dos

extern "C" [[noreturn]] void dos_start() {
    dos::paint_stack();
    for (auto* f = __init_array_start; f != __init_array_end; ++f) (*f)();
    dos::read_program_path();
    dos::read_arguments();
    const int status = tav::tav_main(static_cast<int>(dos::process.argc), dos::process.argv.data());
    pc::end_process(status);
}

namespace pc {

namespace {
HostLink attached_host;  // nothing attaches one on DOS; the hooks stay empty
}  // namespace

void attach_host(const HostLink& link) {
    attached_host = link;
}

const HostLink& host() {
    return attached_host;
}

void end_process(int status) {
    dos::exit_to_dos(status);
}

// DOS keeps no copy of an unsaved text anywhere.
UnsavedText keep_unsaved_text() {
    return UnsavedText::nowhere;
}

void set_exit_handler(ExitHandler) {}

}  // namespace pc
