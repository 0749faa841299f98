// Choosing and attaching the host: TAV_HOST when it is set, else the script
// host for TAV_KEYS, a window when a display opens, the terminal otherwise.
// The hosts themselves live in their own files; the window host in a module
// of its own, loaded only when it is chosen or a display is named.
#include "hosts/host_choice.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/script/script_host.h"
#include "hosts/shared/host_files.h"
#include "hosts/terminal/term_host.h"
#include "hosts/window_module.h"
#include "platform/console.h"
#include "platform/host_link.h"

namespace hosts {

namespace {

[[noreturn]] void refuse(const char* message) {
    pc::error_printf("tav: %s\n", message);
    pc::end_process(2);
}

// Attaches the window host when a display is named and the module loads.
bool attach_window_if_any() {
    std::array<char, 512> why{};
    return display_named() && attach_window_module(why.data(), why.size());
}

}  // namespace

static void attach_host_of_choice() {
    const char* choice = std::getenv("TAV_HOST");
    const char* keys = std::getenv("TAV_KEYS");
    bool have_keys = keys && *keys;
    if (!choice || !*choice) {
        if (have_keys) {
            attach_script_host(keys);
        } else if (!attach_window_if_any() && !attach_term_host()) {
            refuse("no display can be opened and standard input or output is not a terminal");
        }
    } else if (std::strcmp(choice, "script") == 0) {
        if (!have_keys) refuse("TAV_HOST=script needs a key script in TAV_KEYS");
        attach_script_host(keys);
    } else if (std::strcmp(choice, "window") == 0 || std::strcmp(choice, "sdl") == 0) {
        std::array<char, 512> why{};
        if (!attach_window_module(why.data(), why.size())) {
            if (why[0] == '\0') {
                pc::error_printf("tav: TAV_HOST=%s: no display can be opened\n", choice);
            } else {
                pc::error_printf("tav: TAV_HOST=%s: the window cannot be opened: %s\n", choice,
                                 why.data());
            }
            pc::end_process(2);
        }
    } else if (std::strcmp(choice, "term") == 0) {
        if (!attach_term_host())
            refuse("TAV_HOST=term: standard input or output is not a terminal");
    } else {
        pc::error_printf("tav: unknown TAV_HOST \"%s\" (script, window or term)\n", choice);
        pc::end_process(2);
    }
}

void attach_chosen_host() {
    attach_host_of_choice();
    // Whichever host shows it, the emulated PC's files are the host
    // machine's.
    attach_host_files();
}

}  // namespace hosts
