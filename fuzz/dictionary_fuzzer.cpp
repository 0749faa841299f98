// libFuzzer entry: one input through the dictionary harness; a broken check
// aborts with what broke.
#include <cstdio>
#include <cstdlib>

#include "harness_dictionary.h"

namespace {

// What the run did, for fuzz/run-all.sh's summary.
void report_work() {
    std::fprintf(stderr, "tav-fuzz: %llu dictionary operations\n",
                 static_cast<unsigned long long>(fuzz::dictionary_operations_run));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool reporting = std::atexit(report_work) == 0;
    static_cast<void>(reporting);
    const std::string fault = fuzz::run_dictionary_case(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "broken: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
