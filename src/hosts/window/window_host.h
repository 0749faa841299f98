// The window host: the 640 x 200 screen in an SDL2 window at a 4:3
// picture, keys from the keyboard as BIOS codes.
#pragma once

namespace hosts {

// Attaches the window host; false when no display can be opened.
bool attach_window_host();

}  // namespace hosts
