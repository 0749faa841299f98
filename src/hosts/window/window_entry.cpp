// The window module's entry point, found by name when the module is loaded.
#include "hosts/window/window_entry.h"

#include "hosts/window/window_host.h"

extern "C" __attribute__((visibility("default"))) bool tav_attach_window_host() {
    return hosts::attach_window_host();
}
