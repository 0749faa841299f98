// Running the whole editor inside the test process on the emulated PC: the
// keys come from a list, each handed over when the editor waits for one, and
// the end of the process comes back as a status instead of ending the test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace test {

struct InProcessRun {
    std::vector<std::string> args;  // after the program name
    std::vector<pc::Key> keys;
    // Called each time the editor waits for a key, before the next one is
    // given (so after every command); may inspect the system's state.
    std::function<void()> on_wait;
};

// Runs start-up, the keys and shutdown; gives the exit status: the
// editor's own, or 2 when it waits for a key after the last one. The
// current directory and the environment (TAV_DRIVE_C and the like) are the
// caller's to set.
int run_in_process(const InProcessRun& run);

}  // namespace test
