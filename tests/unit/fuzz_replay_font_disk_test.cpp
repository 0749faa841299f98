// The kept font inputs (fuzz/corpus/font, fuzz/regressions/font) against
// the disk-font build: the same cells as the RAM-font build draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../../fuzz/harness_common.cpp"
#include "../../fuzz/harness_font.cpp"
#include "screen/font_store.h"
#include "support/temp_dir.h"

namespace {

// Feeds each font input kept under the two source folders to fuzz::run_font_case, where an empty
// result means no fault. The final count of drawn glyphs guards against inputs that pass only
// because they draw nothing.
TEST(FuzzReplayDisk, FontInputsDrawTheRecordOrNothingInTheDiskBuild) {
    ASSERT_FALSE(tav::ram_font_build);
    std::vector<std::string> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const std::filesystem::path dir =
            std::filesystem::path(TAV_SOURCE_DIR) / "fuzz" / kind / "font";
        // Either folder may be absent; iterating over a missing one would throw.
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            files.push_back(e.path().string());
    }
    // Directory order is unspecified, so sorting keeps the order of runs and failures the same
    // everywhere.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        const std::string bytes = test::read_file(file);
        EXPECT_EQ(
            fuzz::run_font_case(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            "")
            << file;
    }
    EXPECT_GT(fuzz::glyphs_drawn, 20u);
}

}  // namespace
