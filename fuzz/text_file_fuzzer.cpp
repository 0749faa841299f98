// libFuzzer entry: one input through tav-edit's text-file harness; a broken
// check aborts with what broke.
#include <cstdio>
#include <cstdlib>

#include "harness_text_file.h"

namespace {

// What the run did, for fuzz/run-all.sh's summary.
void report_work() {
    std::fprintf(stderr, "tav-fuzz: %llu files taken in\n", fuzz::files_taken);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool reporting = std::atexit(report_work) == 0;
    static_cast<void>(reporting);
    const std::string fault = fuzz::run_text_file_case(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "broken: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
