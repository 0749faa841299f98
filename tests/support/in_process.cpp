/*
 * Runs the editor's tav_main by a direct call, feeding it a prepared key list through a host link.
 * The link's callback takes no arguments, so the run and its position in the list are kept in
 * file-level variables, and one run must finish before another starts.
 */
#include "support/in_process.h"

#include <cstdio>

#include "control/reset.h"
#include "control/startup.h"
#include "platform/host_link.h"
#include "support/process_end.h"

namespace test {

namespace {

const InProcessRun* current = nullptr;
std::size_t next_key = 0;

void give_next_key() {
    if (current->on_wait) current->on_wait();
    // With the list used up, the exit handler's throw carries status 2 out of tav_main to the
    // catch.
    if (next_key >= current->keys.size()) pc::end_process(2);
    pc::push_key(current->keys[next_key++]);
}

}  // namespace

int run_in_process(const InProcessRun& run) {
    tav::reset_all();
    current = &run;
    next_key = 0;
    pc::HostLink link;
    link.wait_for_key = give_next_key;
    pc::attach_host(link);
    pc::set_exit_handler(throw_process_ended);
    std::vector<std::string> arg_strings = {"tav"};
    arg_strings.insert(arg_strings.end(), run.args.begin(), run.args.end());
    std::vector<char*> argv;
    for (auto& a : arg_strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    int status = 0;
    try {
        status = tav::tav_main(static_cast<int>(arg_strings.size()), argv.data());
    } catch (const ProcessEnded& end) {
        status = end.status;
    }
    std::fflush(nullptr);
    pc::set_exit_handler(nullptr);
    pc::attach_host(pc::HostLink{});
    current = nullptr;
    return status;
}

}  // namespace test
