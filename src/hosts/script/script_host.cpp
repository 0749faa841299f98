// The script host: keys from TAV_KEYS delivered one step at a time when the
// system waits, the screen to TAV_SCREEN when they run out. Parsing is
// key_script.cpp's, the picture screen_file.cpp's, the clipboard file
// script_clipboard.cpp's.
#include "hosts/script/script_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/script/key_script.h"
#include "hosts/script/screen_file.h"
#include "hosts/script/script_clipboard.h"
#include "hosts/shared/recovery_copies.h"
#include "hosts/shared/recovery_offer.h"
#include "platform/console.h"
#include "platform/host_link.h"
#include "platform/keyboard.h"

namespace hosts {

static KeyScript script;           // the keys of TAV_KEYS, read at start
static std::size_t next_step = 0;  // index of the step delivered next
static RecoveryChoice recovery_choice = RecoveryChoice::keep;  // TAV_RECOVERY

// A recovery copy found at the start: as TAV_RECOVERY says.
static RecoveryChoice choose_by_environment(const RecoveryQuestion& question) {
    if (recovery_choice == RecoveryChoice::keep || question.copy->state != CopyState::whole)
        say_what_became_of(question);
    return recovery_choice;
}

static bool read_recovery_choice() {
    const char* value = std::getenv("TAV_RECOVERY");
    recovery_choice = RecoveryChoice::keep;
    if (value == nullptr || *value == '\0' || std::strcmp(value, "keep") == 0) return true;
    if (std::strcmp(value, "recover") == 0) {
        recovery_choice = RecoveryChoice::recover;
    } else if (std::strcmp(value, "discard") == 0) {
        recovery_choice = RecoveryChoice::discard;
    } else {
        pc::error_printf("tav: TAV_RECOVERY is \"%s\": recover, discard or keep\n", value);
        return false;
    }
    return true;
}

// The system waits on an empty buffer: the next step, or the end.
static void deliver_next_step() {
    // A recovery copy that is due is written before the next key, as when
    // a person pauses.
    if (recovery_wait_ms() == 0) return;
    if (next_step < script.steps.size()) {
        const ScriptStep& step = script.steps[next_step++];
        for (std::uint32_t i = 0; i < step.count; ++i) {
            const pc::Key key = script.keys[step.first + i];
            if (key == pc::keys::paste) {
                paste_clipboard_file();  // fills the clipboard, then delivers the key
            } else {
                pc::push_key(key);
            }
        }
        return;
    }
    const char* screen = std::getenv("TAV_SCREEN");
    if (screen && *screen && !write_screen_file(screen))
        pc::error_printf("tav: cannot write the screen to %s\n", screen);
    pc::error_printf("key script ended\n");
    pc::end_process(2);
}

void attach_script_host(const char* keys_path) {
    std::FILE* file = std::fopen(keys_path, "rb");
    if (!file) {
        pc::error_printf("tav: cannot read the key script %s\n", keys_path);
        pc::end_process(2);
    }
    std::vector<char> text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.insert(text.end(), buffer, buffer + n);
    bool read_error = std::ferror(file);
    std::fclose(file);
    if (read_error) {
        pc::error_printf("tav: cannot read the key script %s\n", keys_path);
        pc::end_process(2);
    }
    ScriptError error;
    if (!parse_key_script(text.data(), text.size(), script, error)) {
        pc::error_printf("tav: %s:%d: %s: %s\n", keys_path, error.line, error.what, error.token);
        pc::end_process(2);
    }
    if (!read_recovery_choice()) pc::end_process(2);
    next_step = 0;
    pc::HostLink link;
    link.wait_for_key = deliver_next_step;
    link.clipboard_written = write_clipboard_file;
    ask_recovery_with(choose_by_environment);
    pc::attach_host(link);
}

}  // namespace hosts
