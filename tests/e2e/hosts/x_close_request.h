// The close request a window manager sends a window when its close button
// is pressed or the desktop asks it to close: the WM_DELETE_WINDOW message
// of the ICCCM's WM_PROTOCOLS, sent to the window on an X display.
#pragma once

#include <string>

namespace hosts_test {

// False when the display cannot be opened or the window id is not a number.
bool request_window_close(const std::string& display, const std::string& window_id);

}  // namespace hosts_test
