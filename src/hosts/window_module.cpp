// Finding and loading the window module. It is looked for only beside the
// program itself, never on a search path or through the environment: in the
// build tree next to the program, in an installation under
// <prefix>/lib/tav/modules/ for <prefix>/bin/tav.
#include "hosts/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/window/window_entry.h"

namespace hosts {

namespace {

constexpr std::size_t path_size = 4096;
constexpr const char* module_name = "tav-window.so";

void say(char* why, std::size_t size, const char* text) {
    if (size > 0) std::snprintf(why, size, "%s", text);
}

// Loads `dir`/`relative` when it is there; the module's handle, or nullptr
// (with `found` set when the file is there but would not load).
void* open_module(const char* dir, const char* relative, bool& found) {
    std::array<char, path_size> path{};
    int n = std::snprintf(path.data(), path.size(), "%s/%s", dir, relative);
    if (n < 0 || static_cast<std::size_t>(n) >= path.size()) return nullptr;
    if (access(path.data(), F_OK) != 0) return nullptr;
    found = true;
    return dlopen(path.data(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

bool display_named() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool attach_window_module(char* why, std::size_t size) {
    say(why, size, "");
    std::array<char, path_size> dir{};
    ssize_t n = readlink("/proc/self/exe", dir.data(), dir.size() - 1);
    if (n <= 0) {
        say(why, size, "the program's own place is unknown");
        return false;
    }
    dir[static_cast<std::size_t>(n)] = '\0';
    if (char* slash = std::strrchr(dir.data(), '/')) *slash = '\0';

    std::array<char, 64> installed{};
    std::snprintf(installed.data(), installed.size(), "../lib/tav/modules/%s", module_name);
    bool found = false;
    void* module = open_module(dir.data(), module_name, found);
    if (!found) module = open_module(dir.data(), installed.data(), found);
    if (module == nullptr) {
        const char* error = found ? dlerror() : nullptr;
        if (error != nullptr) {
            say(why, size, error);
        } else {
            std::snprintf(why, size, "%s is not installed with the program", module_name);
        }
        return false;
    }
    auto* attach = reinterpret_cast<WindowEntry>(dlsym(module, window_entry_name));
    if (attach == nullptr) {
        say(why, size, "the window module has no entry point");
        return false;
    }
    return attach();
}

}  // namespace hosts
