/*
 * Lists the stored inputs of one fuzz target from both source directories, for replaying.
 */
#include "support/fuzz_replay.h"

#include <algorithm>
#include <filesystem>

namespace test {

std::vector<std::string> kept_fuzz_inputs(const std::string& target) {
    std::vector<std::string> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const std::filesystem::path dir =
            std::filesystem::path(TAV_SOURCE_DIR) / "fuzz" / kind / target;
        // A target may have only one of the two; iterating a missing directory would throw.
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            if (e.is_regular_file()) files.push_back(e.path().string());
        }
    }
    // Directory iteration has no fixed order; sorting keeps runs alike.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace test
