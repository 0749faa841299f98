// The end of the emulated process inside a test: the exit handler the tests
// install throws it, so the test outlives the editor's end and reads its
// status.
#pragma once

namespace test {

struct ProcessEnded {
    int status;
};

// An exit handler for pc::set_exit_handler: throws ProcessEnded.
[[noreturn]] inline void throw_process_ended(int status) {
    throw ProcessEnded{status};
}

}  // namespace test
