// Every kept fuzz input (the seed corpus and the inputs that once broke a
// check, fuzz/corpus and fuzz/regressions) run again through the same
// harnesses as the fuzz targets, built here with the normal compiler and
// the RAM-font build.
#include <gtest/gtest.h>

#include "harness_dictionary.h"
#include "harness_editor.h"
#include "harness_font.h"
#include "screen/font_store.h"
#include "support/fuzz_replay.h"

namespace {

TEST(FuzzReplay, EditorInputsKeepTheTextAndScreenWhole) {
    const std::uint64_t before = fuzz::editor_keys_run;
    test::replay_kept_inputs("editor", fuzz::run_editor_case);
    // The seeds type, convert and save: their keys must have been run.
    EXPECT_GT(fuzz::editor_keys_run - before, 100u);
}

TEST(FuzzReplay, DictionaryInputsNeverOverrunOrChangeTheFileSize) {
    const std::uint64_t before = fuzz::dictionary_operations_run;
    test::replay_kept_inputs("dictionary", fuzz::run_dictionary_case);
    EXPECT_GT(fuzz::dictionary_operations_run - before, 50u);
}

TEST(FuzzReplay, FontInputsDrawTheRecordOrNothingInTheRamBuild) {
    ASSERT_TRUE(tav::ram_font_build);
    const std::uint64_t before = fuzz::glyphs_drawn;
    test::replay_kept_inputs("font", fuzz::run_font_case);
    EXPECT_GT(fuzz::glyphs_drawn - before, 20u);
}

}  // namespace
