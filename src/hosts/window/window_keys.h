// Window keys as the BIOS would report them. Keys that type no character
// (function, cursor and editing keys, Esc, Enter, Backspace, Tab, the
// keypad) are taken by their place: an SDL scancode names a physical key,
// which becomes the set-1 scan code of the PC key there, and the BIOS table
// (bios_keys.h) gives the codes under the modifiers. Keys that type a
// character follow the user's layout: the character comes from SDL's text
// input, with the scan code of the key's place. Ctrl+letter follows the
// letter on the key. The Japanese keyboard's own keys stand for the
// editor's keys that do the same.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <array>
#include <cstddef>
#include <optional>

#include "platform/keyboard.h"

namespace hosts {

// The BIOS codes of the key at `scancode` with SDL's modifier state `mods`
// (KMOD_*), as on a US keyboard; nothing for modifier keys and keys a PC
// keyboard lacks.
std::optional<pc::Key> bios_key_for_scancode(SDL_Scancode scancode, std::uint16_t mods);

// What the layout in use says about the key left of 1.
struct WindowLayout {
    bool grave_is_zenkaku = false;  // it is 半角/全角 (a Japanese layout)
};

// The layout SDL has loaded: the key left of 1 types nothing while the key
// beside the right Shift (ろ) types a character only on a Japanese layout.
WindowLayout current_window_layout();

// What the next text input event belongs to.
enum class TextFor : std::uint8_t {
    any,         // text that no key press announced (an input method's): typed
    typing_key,  // the character key just pressed: typed with its scan code
    other_key    // a key already delivered (keypad digit, Alt+key): dropped
};

// Between a key press and the text input SDL sends for it.
struct WindowKeyState {
    TextFor next_text = TextFor::any;
    std::uint8_t scan = 0;    // the typing key's scan code
    std::uint8_t letter = 0;  // the letter printed on it (case as typed), 0 for none
    bool dead_key = false;    // the last typing key typed nothing: a dead key waits
};

// The keys one event types, in order (a text input event holds up to 32 bytes).
struct WindowKeys {
    std::array<pc::Key, 32> keys{};
    std::size_t count = 0;
};

// A key press. `text_follows`: SDL's next event is the text this press
// types. Gives the keys it types itself; a typing key's character comes
// with its text.
WindowKeys window_key_down(WindowKeyState& state, const SDL_Keysym& key, bool text_follows,
                           const WindowLayout& layout);

// Whether a key press is the desktop's paste: Ctrl+Shift+V (the V of the
// layout in use) or Shift+Insert. Ctrl+V stays the editor's line paste.
bool window_paste_gesture(const SDL_Keysym& key);

// A text input event (UTF-8). Characters the editor has no one-byte code
// for are dropped, except that a character composed with a dead key gives
// the letter on its key.
WindowKeys window_text(WindowKeyState& state, const char* utf8);

}  // namespace hosts
