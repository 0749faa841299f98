// The emulated PC's video memory: an array of the adapter's 16 KiB, written
// by the system through the procedures of video_memory.h and read by the
// hosts.
#include "platform/video_memory.h"

#include <cstring>

#include "platform/host_link.h"

namespace pc {

static_assert(video_memory_size == 16384, "CGA video memory is 16 KiB");
static_assert(odd_bank_offset + bytes_per_line * (screen_height / 2) <= video_memory_size,
              "both banks of mode 6 fit in video memory");
static_assert(video_offset(639, 199) == 0x2000 + 80 * 99 + 79, "interleaved layout");

std::array<std::uint8_t, video_memory_size> video_memory{};  // mode-6 bitmap, 1 bit a pixel

// How many of `count` bytes from `offset` lie inside video memory.
static std::size_t inside(std::size_t offset, std::size_t count) {
    if (offset >= video_memory_size) return 0;
    return count < video_memory_size - offset ? count : video_memory_size - offset;
}

std::uint8_t read_video(std::size_t offset) {
    return offset < video_memory_size ? video_memory[offset] : std::uint8_t{0};
}

void write_video(std::size_t offset, std::uint8_t value) {
    if (offset < video_memory_size) video_memory[offset] = value;
}

void fill_video(std::size_t offset, std::uint8_t value, std::size_t count) {
    std::memset(video_memory.data() + offset, value, inside(offset, count));
}

void move_video(std::size_t to, std::size_t from, std::size_t count) {
    count = inside(from, inside(to, count));
    std::memmove(video_memory.data() + to, video_memory.data() + from, count);
}

void put_cell(std::size_t offset, const std::uint8_t* rows, std::size_t width, std::size_t height) {
    for (std::size_t i = 0; i < height; ++i) {
        const std::size_t at = offset + odd_bank_offset * (i % 2) + bytes_per_line * (i / 2);
        if (at + width > video_memory_size) return;
        std::memcpy(video_memory.data() + at, rows + width * i, width);
    }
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
