// Every kept fuzz input (the seed corpus and the inputs that once broke a
// check, fuzz/corpus and fuzz/regressions) run again through the same
// harnesses as the fuzz targets, built here with the normal compiler and
// the RAM-font build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../../fuzz/harness_common.cpp"
#include "../../fuzz/harness_dictionary.cpp"
#include "../../fuzz/harness_editor.cpp"
#include "../../fuzz/harness_font.cpp"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> kept_inputs(const std::string& target) {
    std::vector<std::string> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const std::filesystem::path dir =
            std::filesystem::path(TAV_SOURCE_DIR) / "fuzz" / kind / target;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            if (e.is_regular_file()) files.push_back(e.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

template <typename Harness>
void replay(const std::string& target, Harness run) {
    const std::vector<std::string> files = kept_inputs(target);
    ASSERT_FALSE(files.empty()) << "no kept inputs for " << target;
    for (const std::string& file : files) {
        const std::string bytes = test::read_file(file);
        EXPECT_EQ(run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
            << file;
    }
}

TEST(FuzzReplay, EditorInputsKeepTheTextAndScreenWhole) {
    const std::uint64_t before = fuzz::editor_keys_run;
    replay("editor", fuzz::run_editor_case);
    // The seeds type, convert and save: their keys must have been run.
    EXPECT_GT(fuzz::editor_keys_run - before, 100u);
}

TEST(FuzzReplay, DictionaryInputsNeverOverrunOrChangeTheFileSize) {
    const std::uint64_t before = fuzz::dictionary_operations_run;
    replay("dictionary", fuzz::run_dictionary_case);
    EXPECT_GT(fuzz::dictionary_operations_run - before, 50u);
}

TEST(FuzzReplay, FontInputsDrawTheRecordOrNothingInTheRamBuild) {
    const std::uint64_t before = fuzz::glyphs_drawn;
    replay("font", fuzz::run_font_case);
    EXPECT_GT(fuzz::glyphs_drawn - before, 20u);
}

}  // namespace
