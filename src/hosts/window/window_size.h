// The size the window opens at: the 640 x 200 screen is shown as a 4:3
// picture, as a CGA monitor showed it, at the largest whole multiple of
// 640 x 480 that fits the room the desktop gives a window; on a screen
// smaller than 640 x 480, the largest 4:3 picture that fits.
#pragma once

namespace hosts {

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The window's size for a usable area of `room_width` x `room_height`
// pixels (the desktop less its panels and the window's frame).
WindowSize start_window_size(int room_width, int room_height);

}  // namespace hosts
