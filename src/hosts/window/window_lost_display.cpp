// Xlib ends the process when its connection to the X server breaks (its IO
// error handler, which must not return to it). SDL opens libX11 itself, so
// the handler is set through the library SDL loaded: the copy is written
// first, then Xlib's own handler says what happened and ends the process.
#include "hosts/window/window_lost_display.h"

#include <dlfcn.h>

#include "hosts/shared/recovery_copies.h"

namespace hosts {

namespace {

using IOErrorHandler = int (*)(void* display);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler handler);

IOErrorHandler xlib_handler = nullptr;  // the handler before ours

int on_lost_display(void* display) {
    write_recovery_copy_now();
    release_copy();
    say_recovery_problem();
    return xlib_handler != nullptr ? xlib_handler(display) : 0;
}

}  // namespace

void write_copy_when_display_is_lost() {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) return;  // not on X (Wayland)
    auto set = reinterpret_cast<SetIOErrorHandler>(dlsym(x11, "XSetIOErrorHandler"));
    if (set != nullptr) xlib_handler = set(on_lost_display);
    dlclose(x11);  // SDL keeps it loaded
}

}  // namespace hosts
