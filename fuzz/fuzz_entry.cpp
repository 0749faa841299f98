// libFuzzer entry of every fuzz target: one input through the target's
// harness, named by TAV_FUZZ_HARNESS (fuzz/CMakeLists.txt); a broken check
// aborts with what broke.
#include <cstdio>
#include <cstdlib>

#include "harness.h"

#ifndef TAV_FUZZ_HARNESS
#error "TAV_FUZZ_HARNESS names the target's harness (fuzz/harness.h)"
#endif

namespace {

const fuzz::Harness& harness = fuzz::TAV_FUZZ_HARNESS;

// What the run did, for fuzz/run-all.sh's summary.
void report_work() {
    std::fprintf(stderr, "tav-fuzz: %llu %s\n",
                 static_cast<unsigned long long>(harness.work_done()), harness.work);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool reporting = std::atexit(report_work) == 0;
    static_cast<void>(reporting);
    const std::string fault = harness.run_case(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "broken: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
