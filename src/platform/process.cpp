// The end of the process (the host's hook, then the C library's exit) and
// a text the system could not save, handed to the host.
#include "platform/process.h"

#include <cstdlib>

#include "platform/host_link.h"

namespace pc {

static ExitHandler exit_handler = nullptr;  // replaces std::exit in tests; nullptr for std::exit

void set_exit_handler(ExitHandler handler) {
    exit_handler = handler;
}

UnsavedText keep_unsaved_text() {
    return host().save_failed ? host().save_failed() : UnsavedText::nowhere;
}

void end_process(int status) {
    if (host().process_ending) host().process_ending(status);
    if (exit_handler) exit_handler(status);
    // std::exit flushes and closes every open stream: the dictionary file
    // the system leaves open for update is written out here.
    std::exit(status & 0xFF);
}

}  // namespace pc
