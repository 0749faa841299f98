// The dictionary pair JISYO.IDX (6-byte records of key and offset) and
// JISYO.DIC (Shift-JIS lines of a reading and its "/"-separated candidates,
// grouped by the reading's first two bytes), the one group held in memory,
// the search for a reading and the walk through its candidates.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

namespace tav {

constexpr std::int32_t block_buffer_size = 26624;  // bytes of one group
constexpr std::size_t dict_index_size = 100;       // records
constexpr std::size_t line_buffer_size = 1024;     // bytes with the zero

struct DictRecord {
    std::uint16_t key;     // first two bytes of the readings, first byte high
    std::uint32_t offset;  // of the group's first line in JISYO.DIC
};
// JISYO.IDX and JISYO.DIC in the directory \dic at the root of the
// program's drive, else of drive C:.
constexpr const char* index_file_path = "\\dic\\jisyo.idx";
constexpr const char* dictionary_file_path = "\\dic\\jisyo.dic";
extern std::array<char, 17> index_path;       // drive_prefix + index_file_path
extern std::array<char, 17> dictionary_path;  // drive_prefix + dictionary_file_path

extern std::array<DictRecord, dict_index_size> DictIndex;
extern std::uint16_t index_count;
extern std::FILE* DictFile;
extern std::uint8_t* block_buffer;  // 26624 bytes from the heap
extern std::int32_t block_start;    // file offsets held in block_buffer
extern std::int32_t block_end;
extern std::int32_t last_line_pos;  // first byte of the line read last
extern std::array<std::uint8_t, line_buffer_size> search_line;
extern std::array<std::uint8_t, line_buffer_size> entry_line;
extern std::array<std::uint8_t, line_buffer_size> candidate;
// entry_line is held whole (not cut at 1023 bytes, its end known); learning
// writes a line back only when it is.
extern bool entry_line_whole;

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
void reset_dictionary();  // closes DictFile, forgets the group; for tests

// Counter of reads of JISYO.DIC, for benchmarks and tests.
extern std::uint32_t dictionary_reads;

}  // namespace tav
