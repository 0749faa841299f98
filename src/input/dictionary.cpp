// scaffolding: replaced by the real implementation
#include "input/dictionary.h"
namespace tav {
std::array<DictRecord, dict_index_size> DictIndex{};
std::uint16_t index_count = 0;
std::FILE* DictFile = nullptr;
std::uint8_t* block_buffer = nullptr;
std::int32_t block_start = 0, block_end = 0, read_pos = 0, last_line_pos = 0;
std::array<std::uint8_t, line_buffer_size> search_line{}, entry_line{}, candidate{};
std::int32_t entry_cursor = 0, next_line_pos = -1;
std::uint32_t dictionary_reads = 0;
void open_dictionary() {}
void load_block(std::int32_t, std::int32_t) {}
std::int32_t read_char() { return -1; }
bool read_line(std::uint8_t*) { return false; }
std::int32_t read_line_at(std::uint8_t*, std::int32_t) { return -1; }
std::int32_t find_entry(const std::uint8_t*) { return -1; }
const std::uint8_t* next_candidate(const std::uint8_t*, CandidateMode) { return nullptr; }
void reset_dictionary() {}
}
