// The keyboard of a US PC as the BIOS reports it: a physical key (its set-1
// scan code, and whether it is one of the gray keys that send an E0 prefix)
// and the state of Shift, Ctrl, Alt, Caps Lock and Num Lock give the pair of
// character code and scan code that interrupt 0x16 function 0 returns. The
// window host maps SDL's key positions onto this; the terminal host maps the
// bytes and escape sequences a terminal sends.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace hosts {

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool caps_lock = false;
    bool num_lock = false;
};

// What the BIOS gives for the key with set-1 scan code `scan` (`gray`: the
// E0-prefixed copy of a keypad key, keypad Enter or keypad slash) under
// `mods`; nothing for a modifier key or a combination the BIOS drops (Ctrl+1,
// keypad 5 without Num Lock and the like).
std::optional<pc::Key> bios_key(std::uint8_t scan, bool gray, const Modifiers& mods);

// The key a US keyboard types `c` with, for a printable ASCII character,
// Tab, Enter, Backspace (8 or 0x7F) or Esc, with `mods` added (and Shift when
// the character is a shifted one); nothing for other codes.
std::optional<pc::Key> bios_key_for_char(std::uint32_t c, Modifiers mods);

}  // namespace hosts
