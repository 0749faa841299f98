// The keyboard of the emulated PC: the BIOS type-ahead buffer filled by the
// host, the BIOS read, and DOS's console read and flush on top of it. Where
// the keys come from is the host's business (host_link.h).
#include "platform/keyboard.h"

#include <array>
#include <cstdio>

#include "platform/host_link.h"

namespace pc {

namespace {

// The keyboard's state, with its start values: reset_keyboard assigns a
// fresh one.
struct KeyboardState {
    std::array<Key, type_ahead_size> type_ahead{};  // ring buffer of keys not yet read
    std::size_t type_ahead_first = 0;               // index of the oldest key
    std::size_t type_ahead_count = 0;               // keys in the buffer, 0 to type_ahead_size
    bool scan_pending = false;      // DOS read gave 0 for an extended key; its scan code is next
    std::uint8_t pending_scan = 0;  // that scan code
    bool console_reading = false;   // the DOS read waits for its key
};
KeyboardState keyboard_state;
constexpr auto& type_ahead = keyboard_state.type_ahead;
constexpr auto& type_ahead_first = keyboard_state.type_ahead_first;
constexpr auto& type_ahead_count = keyboard_state.type_ahead_count;
constexpr auto& scan_pending = keyboard_state.scan_pending;
constexpr auto& pending_scan = keyboard_state.pending_scan;
constexpr auto& console_reading = keyboard_state.console_reading;

}  // namespace

bool push_key(Key key) {
    if (type_ahead_count == type_ahead_size) return false;
    type_ahead[(type_ahead_first + type_ahead_count) % type_ahead_size] = key;
    ++type_ahead_count;
    return true;
}

bool type_ahead_empty() {
    return type_ahead_count == 0;
}

bool console_read_waiting() {
    return console_reading;
}

// Waits until the buffer holds a key: the host is asked only when it is
// empty, so keys arrive exactly when the system waits for one. A host may
// come back without a key (to do its own work while the system is idle,
// HostLink::idle).
static void wait_for_key() {
    bool after_keys = true;
    while (type_ahead_count == 0) {
        if (host().idle) host().idle(after_keys);
        after_keys = false;
        if (!host().wait_for_key) {
            std::fprintf(stderr, "tav: no host gives keys to the keyboard\n");
            end_process(2);
        }
        host().wait_for_key();
    }
}

Key bios_read_key() {
    wait_for_key();
    Key key = type_ahead[type_ahead_first];
    type_ahead_first = (type_ahead_first + 1) % type_ahead_size;
    --type_ahead_count;
    return key;
}

std::uint8_t dos_read_char() {
    if (scan_pending) {
        scan_pending = false;
        return pending_scan;
    }
    console_reading = true;
    Key key = bios_read_key();
    console_reading = false;
    if (key.character == 0) {
        scan_pending = true;
        pending_scan = key.scan;
    }
    return key.character;
}

void dos_flush_keys() {
    type_ahead_first = 0;
    type_ahead_count = 0;
    scan_pending = false;
}

void reset_keyboard() {
    keyboard_state = {};
}

}  // namespace pc
