// The dictionary on files taken from fuzz input: start-up (open_dictionary),
// searches and candidate walks in every mode, and learning with the line
// written back. Shared by the libFuzzer target and the replay test.
//
// Input layout:
//   bytes 0, 1   I, the index's length, little-endian, modulo 1200 (room
//                for 200 records)
//   I bytes      JISYO.IDX
//   bytes        D, the dictionary's length, little-endian
//   D bytes      JISYO.DIC
//   the rest     operations, one byte each, some followed by a reading:
//                0 new_search, 1 next_in_entry, 3 find_entry: a length byte
//                n (mod 64) and n bytes of reading; 6 the same with the
//                reading of the dictionary line at the offset of the next
//                two bytes; 2 previous_in_entry; 4 learn_candidate of the
//                candidate shown; 5 learning switched over
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

namespace fuzz {

std::string run_dictionary_case(const std::uint8_t* data, std::size_t size);

extern std::uint64_t dictionary_operations_run;

}  // namespace fuzz
