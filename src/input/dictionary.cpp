// The dictionary pair: JISYO.IDX, read whole at start-up into DictIndex,
// and JISYO.DIC, kept open for update. One group of lines (the readings
// with the same first two bytes) is held in block_buffer at a time; the
// search halves it by file offset and scans the last few lines, and the
// candidate walk takes the fields of an entry line one at a time. Moving a
// candidate to the front of entry_line is the conversion's business
// (kanji_conversion.cpp); storing the changed line, in the group held and
// in JISYO.DIC where it was read, is done here (store_entry_line).
#include "input/dictionary.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/process.h"
#include "text/sjis_codes.h"

namespace tav {

namespace {

// ---- the dictionary state -----------------------------------------------------
struct DictRecord {
    std::uint16_t key;     // first two bytes of the readings, first byte high
    std::uint32_t offset;  // of the group's first line in JISYO.DIC
};

// Everything but the group's buffer, with its start values: reset_dictionary
// closes DictFile and assigns a fresh DictionaryState.
struct DictionaryState {
    DictionaryPath index_path{};       // drive_prefix + index_file_path, built at start-up
    DictionaryPath dictionary_path{};  // drive_prefix + dictionary_file_path, likewise
    std::array<DictRecord, dict_index_size> DictIndex{};  // JISYO.IDX as read
    std::uint16_t index_count = 0;                        // records in DictIndex
    std::FILE* DictFile = nullptr;                        // JISYO.DIC, "rb+", open to the end
    std::int32_t block_start = 0;                         // file offset of block_buffer[0]
    std::int32_t block_end = 0;                           // file offset just after the bytes held
    bool block_cut = false;  // the group held is longer than block_buffer: its tail is missing
    std::uint32_t dictionary_reads = 0;  // reads of JISYO.DIC into block_buffer

    // The walk through the group held and the entry offered.
    std::int32_t read_pos = 0;       // file offset of the next byte read from the group
    std::int32_t last_line_pos = 0;  // file offset of the first byte of the line read last
    bool last_line_whole = false;    // the line read last is in its buffer whole, line end included
    std::array<std::uint8_t, line_buffer_size> search_line{};  // line buffer of the search
    std::array<std::uint8_t, line_buffer_size> entry_line{};   // line whose candidates are offered
    // entry_line is held whole (not cut at 1023 bytes, its end known);
    // learning stores a line only when it is.
    bool entry_line_whole = false;
    std::int32_t entry_line_pos = -1;  // file offset of entry_line's line, or -1
    std::int32_t next_line_pos = -1;   // file offset just after entry_line's line, or -1
    std::int32_t entry_cursor = 0;  // index into entry_line of the current candidate's first byte
    std::array<std::uint8_t, line_buffer_size> candidate{};  // the current candidate, zero-ended
};
DictionaryState dictionary_state;
constexpr auto& DictIndex = dictionary_state.DictIndex;
constexpr auto& index_count = dictionary_state.index_count;
constexpr auto& DictFile = dictionary_state.DictFile;
constexpr auto& block_start = dictionary_state.block_start;
constexpr auto& block_end = dictionary_state.block_end;
constexpr auto& block_cut = dictionary_state.block_cut;
constexpr auto& read_pos = dictionary_state.read_pos;
constexpr auto& last_line_pos = dictionary_state.last_line_pos;
constexpr auto& last_line_whole = dictionary_state.last_line_whole;
constexpr auto& search_line = dictionary_state.search_line;
constexpr auto& entry_line_whole = dictionary_state.entry_line_whole;
constexpr auto& entry_line_pos = dictionary_state.entry_line_pos;
constexpr auto& next_line_pos = dictionary_state.next_line_pos;
constexpr auto& entry_cursor = dictionary_state.entry_cursor;
constexpr auto& candidate = dictionary_state.candidate;

// The group held: 26624 bytes from the heap, taken at the first
// open_dictionary and kept for the life of the process.
std::uint8_t* block_buffer = nullptr;

// Reading the group held: a group into block_buffer, one byte, one line.
void load_block(std::int32_t start, std::int32_t end);
std::int32_t read_char();
bool read_line(std::uint8_t* d);
std::int32_t read_line_at(std::uint8_t* d, std::int32_t p);
// Writes the first n bytes of the line read last back into JISYO.DIC where
// it was read.
void write_back_line(std::int32_t n);

constexpr std::size_t index_record_size = 6;  // bytes: key, offset
constexpr std::uint8_t slash = 0x2F;
constexpr std::int32_t probe_threshold = 512;  // bytes below which the search scans

// JISYO.DIC's stream buffer, for the life of the process.
std::array<char, BUFSIZ> dictionary_stream_buffer{};

static_assert(sizeof(std::uint16_t) + sizeof(std::uint32_t) == index_record_size);
static_assert(block_buffer_size == 0x6800);
static_assert(2 + std::string_view(index_file_path).size() < std::tuple_size_v<DictionaryPath> &&
                  2 + std::string_view(dictionary_file_path).size() <
                      std::tuple_size_v<DictionaryPath>,
              "a drive, either path and its zero fit");

[[noreturn]] void fail_start(const char* message) {
    pc::console_printf("%s\n", message);
    pc::end_process(255);
}

// The file at `path`, else at `file_path` on drive C:.
std::FILE* open_first(const char* path, const char* file_path, const char* mode) {
    std::FILE* file = pc::dos_open(path, mode);
    if (file == nullptr) {
        DictionaryPath fallback{};
        pc::path_on_drive(fallback.data(), fallback.size(), "c:", file_path);
        file = pc::dos_open(fallback.data(), mode);
    }
    return file;
}

// The first bytes of line compared with the n bytes of reading, as unsigned
// bytes; a line that ends first compares smaller at its zero.
int compare_reading(const std::uint8_t* line, const std::uint8_t* reading, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (line[i] != reading[i]) return line[i] < reading[i] ? -1 : 1;
    }
    return 0;
}

// True when line is an entry of reading: the reading, then a space.
bool is_entry_of(const std::uint8_t* line, const std::uint8_t* reading, std::size_t n) {
    return compare_reading(line, reading, n) == 0 && line[n] == ' ';
}

// The byte of a line buffer at index `i`, which the walks keep within it.
std::uint8_t at(const std::array<std::uint8_t, line_buffer_size>& line, std::int32_t i) {
    return line[static_cast<std::size_t>(i)];
}

// Index in entry_line of the next "/" at or after `from`, or -1.
std::int32_t find_slash(std::int32_t from) {
    for (std::int32_t i = from;
         i < static_cast<std::int32_t>(line_buffer_size) && at(entry_line, i) != 0; ++i) {
        if (at(entry_line, i) == slash) return i;
    }
    return -1;
}

// Copies the field at entry_cursor, up to the "/" at `end`, into candidate.
const std::uint8_t* take_candidate(std::int32_t end) {
    std::size_t n = static_cast<std::size_t>(end - entry_cursor);
    std::memcpy(candidate.data(), entry_line.data() + entry_cursor, n);
    candidate[n] = 0;
    return candidate.data();
}

void read_entry_line(std::int32_t p) {
    next_line_pos = read_line_at(entry_line.data(), p);
    entry_line_whole = next_line_pos != -1 && last_line_whole;
    entry_line_pos = next_line_pos != -1 ? p : -1;
}

}  // namespace

DictionaryPath& index_path = dictionary_state.index_path;
DictionaryPath& dictionary_path = dictionary_state.dictionary_path;
std::array<std::uint8_t, line_buffer_size>& entry_line = dictionary_state.entry_line;
std::uint32_t& dictionary_reads = dictionary_state.dictionary_reads;

void open_dictionary() {
    std::FILE* index = open_first(index_path.data(), index_file_path, "rb");
    if (index == nullptr) fail_start("ERROR --- cannot open JISYO.IDX !!");
    // Records after the hundredth have no room and are not read.
    index_count = 0;
    std::array<std::uint8_t, index_record_size> record{};
    while (index_count < dict_index_size &&
           std::fread(record.data(), 1, index_record_size, index) == index_record_size) {
        DictIndex[index_count].key = static_cast<std::uint16_t>(record[0] | record[1] << 8);
        DictIndex[index_count].offset = static_cast<std::uint32_t>(record[2]) |
                                        static_cast<std::uint32_t>(record[3]) << 8 |
                                        static_cast<std::uint32_t>(record[4]) << 16 |
                                        static_cast<std::uint32_t>(record[5]) << 24;
        ++index_count;
    }
    std::fclose(index);

    DictFile = open_first(dictionary_path.data(), dictionary_file_path, "rb+");
    if (DictFile == nullptr) fail_start("ERROR --- cannot open JISYO.DIC !!");
    // Without a buffer of its own the stream would take one from the heap
    // at its first read, in the middle of the first conversion.
    std::setvbuf(DictFile, dictionary_stream_buffer.data(), _IOFBF,
                 dictionary_stream_buffer.size());

    // The buffer is taken once for the life of the process.
    if (block_buffer == nullptr) {
        block_buffer = static_cast<std::uint8_t*>(std::malloc(block_buffer_size));
    }
    if (block_buffer == nullptr) {
        std::fclose(DictFile);
        DictFile = nullptr;
        fail_start("ERROR --- cannot allocate 26K !!");
    }
}

namespace {

void load_block(std::int32_t start, std::int32_t end) {
    // An empty or reversed range reads nothing; a group longer than the
    // buffer is held in its first 26624 bytes.
    if (start < 0 || end <= start) return;
    bool cut = end - start > block_buffer_size;
    if (cut) end = start + block_buffer_size;
    if (start == block_start && end == block_end) return;
    // The group ends where the read did: bytes the file does not hold (an
    // index past its end, a failed seek) are not searched, and learning
    // never writes a line the file did not give.
    std::size_t got = 0;
    if (std::fseek(DictFile, start, SEEK_SET) == 0) {
        got = std::fread(block_buffer, 1, static_cast<std::size_t>(end - start), DictFile);
    }
    ++dictionary_reads;
    block_start = start;
    block_end = start + static_cast<std::int32_t>(got);
    block_cut = cut;
}

std::int32_t read_char() {
    if (read_pos >= block_end || read_pos < block_start) return -1;
    return block_buffer[read_pos++ - block_start];
}

bool read_line(std::uint8_t* d) {
    if (read_pos >= block_end || read_pos < block_start) return false;
    last_line_pos = read_pos;
    // A line longer than the buffer is cut at 1023 bytes; the rest of it is
    // passed over so that the next read starts at the next line.
    // The line's end is found first and its bytes copied in one go.
    const std::uint8_t* from = block_buffer + (read_pos - block_start);
    const std::uint8_t* end = block_buffer + (block_end - block_start);
    const std::uint8_t* lf = std::find(from, end, lf_byte);
    const bool ended = lf != end;
    const auto line = static_cast<std::size_t>(lf - from) + (ended ? 1 : 0);  // LF included
    const std::size_t n = line < line_buffer_size - 1 ? line : line_buffer_size - 1;
    std::memcpy(d, from, n);
    read_pos += static_cast<std::int32_t>(line);
    d[n] = 0;
    // The line is whole when it was not cut and its end is known: its LF, or
    // the end of a group that is held whole.
    last_line_whole =
        read_pos - last_line_pos == static_cast<std::int32_t>(n) && (ended || !block_cut);
    return true;
}

std::int32_t read_line_at(std::uint8_t* d, std::int32_t p) {
    read_pos = p;
    if (!read_line(d)) return -1;
    return read_pos;
}

}  // namespace

std::int32_t find_entry(const std::uint8_t* reading) {
    std::size_t n = std::strlen(reinterpret_cast<const char*>(reading));
    if (n == 0 || DictFile == nullptr || block_buffer == nullptr) return -1;
    std::uint16_t key = static_cast<std::uint16_t>(reading[0] << 8 | reading[1]);
    std::size_t record = 0;
    while (record < index_count && DictIndex[record].key != key) ++record;
    if (record == index_count) return -1;
    // The last record only closes the group before it.
    if (record + 1 >= index_count) return -1;
    std::int32_t s = static_cast<std::int32_t>(DictIndex[record].offset);
    std::int32_t e = static_cast<std::int32_t>(DictIndex[record + 1].offset);
    // An offset of 2 GiB or more is no position in the file (it turns
    // negative here): such a group is not searched.
    if (s < 0 || e <= s) return -1;
    load_block(s, e);
    e = block_end;  // a group longer than the buffer is searched in what it holds

    // Halving by file offset. Each probe reads the line that begins after
    // the first LF at or after mid; where those lines begin is remembered,
    // so that the final scan runs from the last line found smaller than the
    // reading through the last one found greater or equal, line by line.
    std::int32_t lo = s;
    std::int32_t hi = e;
    std::int32_t mid = s;
    std::int32_t scan_from = s;  // a line start; every line before it is smaller
    std::int32_t scan_to = e;    // a line start that is greater or equal, or the group's end
    read_pos = s;
    bool have_line = true;
    for (;;) {
        if (hi <= mid) return -1;
        bool smaller = false;
        if (have_line) {
            std::int32_t line_pos = read_pos;
            if (!read_line(search_line.data())) return -1;
            smaller = compare_reading(search_line.data(), reading, n) < 0;
            if (smaller) {
                scan_from = line_pos;
            } else {
                scan_to = line_pos;
            }
        }
        // A probe without a line counts as greater or equal.
        // The halves as (mid + hi) / 2 and (lo + mid) / 2, formed without a
        // sum that could overflow.
        if (smaller) {
            lo = mid;
            mid = mid + (hi - mid) / 2;
        } else {
            hi = mid;
            mid = lo + (mid - lo) / 2;
        }
        if (hi - lo < probe_threshold) break;
        read_pos = mid;
        bool found_lf = false;
        for (std::int32_t taken = 0; taken < hi - mid; ++taken) {
            std::int32_t b = read_char();
            if (b < 0) break;
            if (b == lf_byte) {
                found_lf = true;
                break;
            }
        }
        have_line = found_lf && read_pos < e;
    }

    read_pos = scan_from;
    for (;;) {
        std::int32_t p = read_pos;
        if (!read_line(search_line.data())) return -1;
        if (is_entry_of(search_line.data(), reading, n)) return p;
        if (p >= scan_to) return -1;
    }
}

const std::uint8_t* next_candidate(const std::uint8_t* reading, CandidateMode mode) {
    if (mode == CandidateMode::new_search) {
        entry_line[0] = 0;
        entry_line_whole = false;
        entry_line_pos = -1;
        next_line_pos = -1;
        std::int32_t p = find_entry(reading);
        if (p == -1) return nullptr;
        read_entry_line(p);
        if (next_line_pos == -1) return nullptr;
        std::int32_t first = find_slash(0);
        if (first == -1) return nullptr;
        entry_cursor = first + 1;
        std::int32_t end = find_slash(entry_cursor);
        if (end == -1) return nullptr;
        return take_candidate(end);
    }

    if (mode == CandidateMode::next_in_entry) {
        std::size_t n = std::strlen(reinterpret_cast<const char*>(reading));
        for (;;) {
            std::int32_t closing = find_slash(entry_cursor);
            if (closing != -1) {
                entry_cursor = closing + 1;
                std::int32_t end = find_slash(entry_cursor);
                if (end != -1) return take_candidate(end);
            }
            // The last candidate of its line: the list goes on in the next
            // line when that line has the same reading.
            if (next_line_pos == -1) return nullptr;
            read_entry_line(next_line_pos);
            if (next_line_pos == -1 || !is_entry_of(entry_line.data(), reading, n)) {
                next_line_pos = -1;
                return nullptr;
            }
            entry_cursor = 0;
        }
    }

    // previous_in_entry: never back past the first candidate of the line.
    if (entry_line[0] == 0 || entry_cursor < 2) return nullptr;
    if (at(entry_line, entry_cursor - 2) == ' ') return candidate.data();
    std::int32_t i = entry_cursor - 2;
    while (i > 0 && at(entry_line, i) != slash) --i;
    if (at(entry_line, i) != slash) return candidate.data();
    entry_cursor = i + 1;
    std::int32_t end = find_slash(entry_cursor);
    if (end == -1) return candidate.data();
    return take_candidate(end);
}

void reset_dictionary() {
    if (DictFile != nullptr) std::fclose(DictFile);
    dictionary_state = {};
}

bool entry_line_rewritable() {
    if (!entry_line_whole || entry_line_pos != last_line_pos) return false;
    const auto line_length =
        static_cast<std::int32_t>(std::strlen(reinterpret_cast<const char*>(entry_line.data())));
    return last_line_pos >= block_start && last_line_pos + line_length <= block_end;
}

void store_entry_line(bool write_to_file) {
    // Learning stores only a line it may rewrite: one held whole, the line
    // read last, inside the group held.
    assert(entry_line_rewritable());
    const std::size_t line_length = std::strlen(reinterpret_cast<const char*>(entry_line.data()));
    std::memcpy(block_buffer + (last_line_pos - block_start), entry_line.data(), line_length);
    if (write_to_file) write_back_line(static_cast<std::int32_t>(line_length));
}

namespace {

void write_back_line(std::int32_t n) {
    if (DictFile == nullptr || n <= 0 || last_line_pos < block_start ||
        last_line_pos + n > block_end) {
        return;
    }
    // Written only where the line was read: a failed seek would put it at
    // the stream's position instead.
    if (std::fseek(DictFile, last_line_pos, SEEK_SET) != 0) return;
    // Not flushed: the bytes reach the file with the stream's buffer or at
    // the end of the process. A failed write is not noticed.
    std::size_t written = std::fwrite(block_buffer + (last_line_pos - block_start), 1,
                                      static_cast<std::size_t>(n), DictFile);
    static_cast<void>(written);
}

}  // namespace

}  // namespace tav
