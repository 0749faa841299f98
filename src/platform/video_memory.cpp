// scaffolding: replaced by the real implementation
#include "platform/video_memory.h"
namespace pc {
std::array<std::uint8_t, video_memory_size> video_memory{};
bool pixel_at(int, int) { return false; }
}
