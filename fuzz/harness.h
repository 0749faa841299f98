// What the one libFuzzer entry (fuzz_entry.cpp) takes from a fuzz target's
// harness: the run of one input, and the work done so far for
// fuzz/run-all.sh's summary. Each harness defines its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

struct Harness {
    // One input; "" when every check held, else what broke.
    std::string (*run_case)(const std::uint8_t* data, std::size_t size);
    const char* work;              // what work_done counts ("keys")
    std::uint64_t (*work_done)();  // over every input run so far
};

extern const Harness editor_harness;      // harness_editor.cpp
extern const Harness dictionary_harness;  // harness_dictionary.cpp
extern const Harness font_harness;        // harness_font.cpp, against either font store
extern const Harness text_file_harness;   // harness_text_file.cpp

}  // namespace fuzz
