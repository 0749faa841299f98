#include "hosts/window/window_size.h"

#include <algorithm>

namespace hosts {

namespace {
constexpr int unit_width = 640;  // 4:3 with whole screen pixels across
constexpr int unit_height = 480;
constexpr int smallest = 4;  // a window is never made smaller than this, even without room
}  // namespace

WindowSize start_window_size(int room_width, int room_height) {
    const int w = std::max(room_width, smallest);
    const int h = std::max(room_height, smallest);
    const int times = std::min(w / unit_width, h / unit_height);
    if (times >= 1) return {unit_width * times, unit_height * times};
    // Smaller than one unit: the largest 4:3 rectangle inside.
    if (w * 3 <= h * 4) return {w, std::max(w * 3 / 4, 3)};
    return {std::max(h * 4 / 3, 4), h};
}

}  // namespace hosts
