// The emulated PC's video memory: an array of the adapter's 16 KiB, written
// by the system through the procedures of video_memory.h and read by the
// hosts.
#include "platform/video_memory.h"

#include <cstring>
#include <utility>

#include "platform/host_link.h"

namespace pc {

static_assert(video_memory_size == 16384, "CGA video memory is 16 KiB");
static_assert(odd_bank_offset + bytes_per_line * (screen_height / 2) <= video_memory_size,
              "both banks of mode 6 fit in video memory");
static_assert(video_offset(639, 199) == 0x2000 + 80 * 99 + 79, "interleaved layout");

std::array<std::uint8_t, video_memory_size> video_memory{};  // mode-6 bitmap, 1 bit a pixel
std::array<std::uint8_t, line_pair_notes> line_pairs_written{};

namespace {
bool noting = false;  // a host asked for the notes
}  // namespace

namespace {

constexpr std::size_t bank_mask = odd_bank_offset - 1;
static_assert(bank_mask / bytes_per_line + 8 <= line_pair_notes, "a cell's notes fit");

// The line of its bank that a byte lies on.
inline std::size_t bank_line(std::size_t offset) {
    return (offset & bank_mask) / bytes_per_line;
}

// Bytes `first` to `last` of video memory: the lines between them when
// both lie in one bank, every line when the bytes reach into the other.
[[gnu::noinline]] void note_lines(std::size_t first, std::size_t last) {
    if (last - first >= odd_bank_offset || ((first ^ last) & odd_bank_offset) != 0) {
        line_pairs_written.fill(1);
        return;
    }
    std::memset(line_pairs_written.data() + bank_line(first), 1,
                bank_line(last) - bank_line(first) + 1);
}

// `count` bytes from `offset` (at least one): most often a span of one
// line of a bank, noted at once.
inline void note_bytes(std::size_t offset, std::size_t count) {
    const std::size_t in_bank = offset & bank_mask;
    const std::size_t line = in_bank / bytes_per_line;
    if (in_bank + count <= odd_bank_offset &&
        in_bank - line * bytes_per_line + count <= bytes_per_line) {
        line_pairs_written[line] = 1;
        return;
    }
    note_lines(offset, offset + count - 1);
}

// How many of `count` bytes from `offset` lie inside video memory.
std::size_t inside(std::size_t offset, std::size_t count) {
    if (offset >= video_memory_size) return 0;
    return count < video_memory_size - offset ? count : video_memory_size - offset;
}

}  // namespace

void note_lines_written() {
    noting = true;
    line_pairs_written.fill(1);  // what was written before is not known
}

void forget_lines_written() {
    line_pairs_written.fill(0);
}

std::uint8_t read_video(std::size_t offset) {
    return offset < video_memory_size ? video_memory[offset] : std::uint8_t{0};
}

void write_video(std::size_t offset, std::uint8_t value) {
    if (offset < video_memory_size) {
        video_memory[offset] = value;
        if (noting) line_pairs_written[bank_line(offset)] = 1;
    }
}

void fill_video(std::size_t offset, std::uint8_t value, std::size_t count) {
    count = inside(offset, count);
    if (count == 0) return;
    std::memset(video_memory.data() + offset, value, count);
    if (noting) note_bytes(offset, count);
}

void move_video(std::size_t to, std::size_t from, std::size_t count) {
    count = inside(from, inside(to, count));
    if (count == 0) return;
    std::memmove(video_memory.data() + to, video_memory.data() + from, count);
    if (noting) note_bytes(to, count);
}

// A cell of `height` lines of `width` bytes at `to`, known to fit: lines
// 0, 2, 4 ... 80 bytes apart in the even bank, lines 1, 3, 5 ... the same
// in the odd bank. The sizes are constants, so that the copies unroll.
template <std::size_t width, std::size_t... line>
static void put_lines(std::uint8_t* to, const std::uint8_t* rows, std::index_sequence<line...>) {
    (std::memcpy(to + odd_bank_offset * (line % 2) + bytes_per_line * (line / 2),
                 rows + width * line, width),
     ...);
}

// Any other cell, or one reaching past the end: line by line, up to the
// first line that does not fit whole. Apart, so that the cells the system
// draws take none of its registers.
[[gnu::noinline]] static void put_lines_clipped(std::size_t offset, const std::uint8_t* rows,
                                                std::size_t width, std::size_t height) {
    if (height == 0 || width == 0 || offset >= video_memory_size) return;
    // Its lines lie at the same places of both banks, the last of them
    // (height - 1) / 2 lines of a bank below the first.
    if (noting) note_lines(offset, offset + bytes_per_line * ((height - 1) / 2) + width - 1);
    for (std::size_t i = 0; i < height; ++i) {
        const std::size_t at = offset + odd_bank_offset * (i % 2) + bytes_per_line * (i / 2);
        if (at + width > video_memory_size) return;
        std::memcpy(video_memory.data() + at, rows + width * i, width);
    }
}

void put_cell(std::size_t offset, const std::uint8_t* rows, std::size_t width, std::size_t height) {
    // The cells the system draws (the 8 x 8 set's characters, the font's
    // glyphs of two bytes and 14 lines) inside video memory: its last line
    // is its highest. A character's four lines of each bank are noted in
    // one store of four notes, a glyph's seven (and the one its right byte
    // may reach at the last column) in one of eight.
    constexpr std::size_t glyph_end = odd_bank_offset + bytes_per_line * 6 + 2;
    if (width == 1 && height == 8 &&
        offset + odd_bank_offset + bytes_per_line * 3 < video_memory_size) {
        if (noting) std::memset(line_pairs_written.data() + bank_line(offset), 1, 4);
        return put_lines<1>(video_memory.data() + offset, rows, std::make_index_sequence<8>{});
    }
    if (width == 2 && height == 14 && offset + glyph_end <= video_memory_size) {
        if (noting) std::memset(line_pairs_written.data() + bank_line(offset), 1, 8);
        return put_lines<2>(video_memory.data() + offset, rows, std::make_index_sequence<14>{});
    }
    put_lines_clipped(offset, rows, width, height);
}

// The emulated adapter has mode 6 always; the host shows it from now on.
bool set_adapter_mode(bool graphics) {
    if (host().video_mode_changed) host().video_mode_changed(graphics);
    return true;
}

bool pixel_at(int x, int y) {
    if (x < 0 || x >= screen_width || y < 0 || y >= screen_height) return false;
    return (video_memory[video_offset(x, y)] >> (7 - x % 8)) & 1;
}

}  // namespace pc
