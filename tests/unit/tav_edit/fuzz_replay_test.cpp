// The kept inputs of tav-edit's text-file fuzz target, run again through its
// harness with every test run.
#include "support/fuzz_replay.h"

#include <gtest/gtest.h>

#include "harness_text_file.h"

namespace {

TEST(FuzzReplay, TextFilesTakenInComeBackAsTheyWere) {
    const unsigned long long before = fuzz::files_taken;
    test::replay_kept_inputs("text_file", fuzz::run_text_file_case);
    // The seeds hold files of every accepted form.
    EXPECT_GE(fuzz::files_taken - before, 4u);
}

}  // namespace
