// JISYO.IDX and JISYO.DIC made from lines, for the tests and the fuzz
// targets: each line's group is its first two bytes, each group has one
// index record, and a closing record gives the end of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// One index record: the key (a group's first two bytes, the first in the
// high byte) and the group's offset in JISYO.DIC, both little-endian.
std::string index_record(std::uint16_t key, std::uint32_t offset);

// The first two bytes of a line as a key (0 for a byte it does not have).
std::uint16_t index_key_of(const std::string& line);

struct DictionaryFiles {
    std::string idx;
    std::string dic;
    std::vector<std::uint32_t> offsets;  // of each line in dic
};

// The files for `lines` in the order given, each line followed by
// `line_end`: a record for each run of lines with the same key, then the
// closing record with `closing_key` at the end of dic.
DictionaryFiles dictionary_files(const std::vector<std::string>& lines,
                                 const std::string& line_end = "\n",
                                 std::uint16_t closing_key = 0xFFFF);

}  // namespace test
