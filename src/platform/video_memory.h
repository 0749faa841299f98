// CGA video memory (segment 0xB800) in mode 6: 640 x 200 pixels, one bit
// each, bit 7 the leftmost pixel of a byte. Even pixel lines start at
// offset 0x0000, odd lines at 0x2000, 80 bytes a line. The system and the
// graphics library write it only through the procedures below, which each
// machine gives its own way (here an array the hosts read back to show the
// screen; on the real PC the adapter's memory).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pc {

constexpr int screen_width = 640;                 // pixels
constexpr int screen_height = 200;                // pixel lines
constexpr std::size_t video_memory_size = 16384;  // bytes
constexpr std::size_t bytes_per_line = 80;
constexpr std::size_t odd_bank_offset = 0x2000;

// Offset of the byte that holds pixel (x, y).
constexpr std::size_t video_offset(int x, int y) {
    return odd_bank_offset * static_cast<std::size_t>(y % 2) +
           bytes_per_line * static_cast<std::size_t>(y / 2) + static_cast<std::size_t>(x / 8);
}

// Every offset below is a byte of video memory; what would fall past its
// end is not written.
std::uint8_t read_video(std::size_t offset);
void write_video(std::size_t offset, std::uint8_t value);
void fill_video(std::size_t offset, std::uint8_t value, std::size_t count);
// `count` bytes from `from` to `to`, overlapping ranges as memmove copies them.
void move_video(std::size_t to, std::size_t from, std::size_t count);
// A cell of `height` pixel lines of `width` bytes, line i at rows + i * width:
// its first line at `offset` in the even bank, the next at the same place in
// the odd bank, and so on down the screen. Nothing is written from the
// first line that does not fit whole.
void put_cell(std::size_t offset, const std::uint8_t* rows, std::size_t width, std::size_t height);

// Switches the adapter to mode 6 (`graphics`) or back to the mode the
// program started in; false when it has no mode 6. The graphics library's
// set_video_mode and restore_start_mode call it.
bool set_adapter_mode(bool graphics);

// The emulated PC's video memory, which the hosts read to show the screen.
extern std::array<std::uint8_t, video_memory_size> video_memory;
bool pixel_at(int x, int y);  // true for a foreground pixel

// Once a host asks for it, the emulated PC notes which pixel lines the
// procedures above wrote, two at a time: entry i stands for line i of each
// bank, pixel lines 2i and 2i + 1. The host that shows the screen looks
// again only at the lines written since it last forgot the notes. A pair may be noted that was
// written with what it held already, or not written at all (beside a
// cell, or past the end); a pair written is never left out. Writes
// straight into `video_memory` are not noted.
constexpr std::size_t line_pair_notes = 128;  // the 102 lines of a bank and room to spare
extern std::array<std::uint8_t, line_pair_notes> line_pairs_written;
// True when a line from `first` to `last` (0 to 199) was noted: eight
// notes at a time.
inline bool lines_written(int first, int last) {
    auto pair = static_cast<std::size_t>(first / 2);
    const auto end = static_cast<std::size_t>(last / 2 + 1);
    for (; pair + 8 <= end; pair += 8) {
        std::uint64_t notes = 0;
        std::memcpy(&notes, line_pairs_written.data() + pair, sizeof notes);
        if (notes != 0) return true;
    }
    for (; pair < end; ++pair)
        if (line_pairs_written[pair] != 0) return true;
    return false;
}
void note_lines_written();  // from now on; every line counts as written
void forget_lines_written();

}  // namespace pc
