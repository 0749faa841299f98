// The browser's keyboard events onto the PC keyboard. A key that makes a
// character comes by that character (KeyboardEvent.key, as the user's
// layout makes it with Shift and AltGr), typed as on a US PC; a key that
// makes none comes by its place (KeyboardEvent.code). Ctrl+letter goes by
// the letter the layout puts on the key, and the Japanese keyboard's own
// keys mean what they mean in the window: 半角/全角 and カタカナ/ひらがな
// switch kana input (F10), 変換 converts (Space), 無変換 gives katakana (F7).
#pragma once

#include <optional>
#include <string_view>

#include "platform/keyboard.h"

namespace hosts {

struct WebModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool alt_graph = false;  // AltGr held: Ctrl and Alt it brings make characters
    bool caps_lock = false;
    bool num_lock = false;
};

// The BIOS pair for a keydown event with these `key` and `code` values;
// nothing for keys the editor does not take (modifiers, dead keys, F11,
// F12, characters outside ASCII). A character with an empty `code` is text
// a soft keyboard typed: the key a US keyboard types it with.
std::optional<pc::Key> bios_key_for_web(std::string_view key, std::string_view code,
                                        const WebModifiers& mods);

}  // namespace hosts
