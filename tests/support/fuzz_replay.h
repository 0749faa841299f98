// The kept fuzz inputs (fuzz/corpus/<target> and fuzz/regressions/<target>)
// run again through a fuzz target's harness: each must come back without a
// fault.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace test {

// The kept inputs of `target`, sorted by path.
std::vector<std::string> kept_fuzz_inputs(const std::string& target);

// Runs each kept input of `target` through `run`, which gives the fault it
// found or "" (the harnesses' form).
template <typename Harness>
void replay_kept_inputs(const std::string& target, Harness run) {
    const std::vector<std::string> files = kept_fuzz_inputs(target);
    ASSERT_FALSE(files.empty()) << "no kept inputs for " << target;
    for (const std::string& file : files) {
        const std::string bytes = read_file(file);
        EXPECT_EQ(run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
            << file;
    }
}

}  // namespace test
