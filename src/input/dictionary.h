// The dictionary pair JISYO.IDX (6-byte records of key and offset) and
// JISYO.DIC (Shift-JIS lines of a reading and its "/"-separated candidates,
// grouped by the reading's first two bytes), the one group held in memory,
// the search for a reading and the walk through its candidates. The index,
// the group and the walk stay inside the dictionary; the conversion sees
// the candidates next_candidate gives and, to learn, the line they came
// from (entry_line), which it reorders and hands back (store_entry_line).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tav {

constexpr std::int32_t block_buffer_size = 26624;  // bytes of one group
constexpr std::size_t dict_index_size = 100;       // records
constexpr std::size_t line_buffer_size = 1024;     // bytes with the zero

// JISYO.IDX and JISYO.DIC in the directory \dic at the root of the
// program's drive, else of drive C:.
constexpr const char* index_file_path = "\\dic\\jisyo.idx";
constexpr const char* dictionary_file_path = "\\dic\\jisyo.dic";
// Room for a drive, either path and the zero.
using DictionaryPath = std::array<char, 17>;
extern DictionaryPath& index_path;       // drive_prefix + index_file_path
extern DictionaryPath& dictionary_path;  // drive_prefix + dictionary_file_path
// The line whose candidates are offered, zero-terminated.
extern std::array<std::uint8_t, line_buffer_size>& entry_line;

enum class CandidateMode { new_search, next_in_entry, previous_in_entry };

void open_dictionary();
std::int32_t find_entry(const std::uint8_t* reading);
const std::uint8_t* next_candidate(const std::uint8_t* reading,
                                   CandidateMode mode);  // nullptr: none
// Learning's part: entry_line may be changed in place and stored back when
// it is held whole, it is the line read last and the group held has all of
// it. store_entry_line copies it (changed, of the same length) into the
// group held and, with `write_to_file`, into JISYO.DIC where it was read.
bool entry_line_rewritable();
void store_entry_line(bool write_to_file);
// Closes JISYO.DIC and forgets the paths, the index, the group and the
// walk (the group's buffer is kept); for tests.
void reset_dictionary();

// Counter of reads of JISYO.DIC into the group's buffer, for benchmarks and
// tests.
extern std::uint32_t& dictionary_reads;

}  // namespace tav
