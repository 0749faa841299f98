// The hooks by which the emulated PC reaches its host, and the end of the
// process. What the hooks do is the hosts' business.
#include "platform/host_link.h"

#include <cstdlib>

#include "platform/recovery.h"

namespace pc {

static HostLink attached_host;              // hooks of the host in use; none attached at start
static ExitHandler exit_handler = nullptr;  // replaces std::exit in tests; nullptr for std::exit

void attach_host(const HostLink& link) {
    attached_host = link;
}

const HostLink& host() {
    return attached_host;
}

void set_exit_handler(ExitHandler handler) {
    exit_handler = handler;
}

UnsavedText keep_unsaved_text() {
    return attached_host.save_failed ? attached_host.save_failed() : UnsavedText::nowhere;
}

void end_process(int status) {
    // The text the user has not saved goes to its recovery copy first.
    write_recovery_copy_now();
    if (attached_host.process_ending) attached_host.process_ending(status);
    say_recovery_problem();
    if (exit_handler) exit_handler(status);
    // std::exit flushes and closes every open stream: the dictionary file
    // the system leaves open for update is written out here.
    std::exit(status & 0xFF);
}

}  // namespace pc
