// Kept apart from the tests so that Xlib's macros (None, Status, Bool) stay
// out of them.
#include "e2e/hosts/x_close_request.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace hosts_test {

bool request_window_close(const std::string& display, const std::string& window_id) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(window_id.c_str(), &end, 10);
    if (window_id.empty() || *end != '\0') return false;
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(x, id, False, NoEventMask, &event) != 0;
    XSync(x, False);
    XCloseDisplay(x);
    return sent;
}

}  // namespace hosts_test
