// The kept font inputs (fuzz/corpus/font, fuzz/regressions/font) against
// the disk-font build: the same cells as the RAM-font build draws.
#include <gtest/gtest.h>

#include "harness_font.h"
#include "screen/font_store.h"
#include "support/fuzz_replay.h"

namespace {

TEST(FuzzReplayDisk, FontInputsDrawTheRecordOrNothingInTheDiskBuild) {
    ASSERT_FALSE(tav::ram_font_build);
    const std::uint64_t before = fuzz::glyphs_drawn;
    test::replay_kept_inputs("font", fuzz::run_font_case);
    EXPECT_GT(fuzz::glyphs_drawn - before, 20u);
}

}  // namespace
