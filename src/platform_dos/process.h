// The DOS program's process: its entry (dos_start, called by the start-up
// code), its arguments, the end of its heap, and the ways it ends.
#pragma once

#include <cstdint>

namespace dos {

// The top of the heap: the stack's reserve lies above it, up to the end of
// the data segment.
std::uintptr_t heap_limit();

// The program's path as DOS started it ("C:\TAV.EXE" and the like).
const char* started_path();

// Gives the screen back to the start-up mode, prints the formatted line and
// ends with status 255: for what the program cannot go on from (a failed
// assertion).
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace dos
