// The window host lives in a module of its own (tav-window.so), so that
// SDL2 and everything it pulls in is loaded only when a window is wanted:
// the script and terminal hosts never map it.
#pragma once

#include <cstddef>

namespace hosts {

// True when X11 or Wayland names a display: the window host is worth
// loading.
bool display_named();

// Loads the window module from where the program is and attaches the window
// host. False when the module or its libraries cannot be loaded (`why`
// then says what was missing) or when no display can be opened (`why`
// empty).
bool attach_window_module(char* why, std::size_t size);

}  // namespace hosts
