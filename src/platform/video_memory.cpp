// CGA video memory of the emulated PC: the 16384 bytes of segment 0xB800 and
// reading one pixel back. The graphics library and the system write it; the
// hosts read it to show the screen.
#include "platform/video_memory.h"

namespace pc {

static_assert(video_memory_size == 16384, "CGA video memory is 16 KiB");
static_assert(odd_bank_offset + bytes_per_line * (screen_height / 2) <= video_memory_size,
              "both banks of mode 6 fit in video memory");
static_assert(video_offset(639, 199) == 0x2000 + 80 * 99 + 79, "interleaved layout");

std::array<std::uint8_t, video_memory_size> video_memory{};  // mode-6 bitmap, 1 bit a pixel

bool pixel_at(int x, int y) {
    if (x < 0 || x >= screen_width || y < 0 || y >= screen_height) return false;
    return (video_memory[video_offset(x, y)] >> (7 - x % 8)) & 1;
}

}  // namespace pc
