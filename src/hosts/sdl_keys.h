// SDL's key positions onto the PC keyboard: an SDL scancode names a
// physical key of a US keyboard, which becomes its set-1 scan code; the
// BIOS table (bios_keys.h) then gives the codes under the modifiers.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <optional>

#include "platform/keyboard.h"

namespace hosts {

// The BIOS codes of the key at `scancode` with SDL's modifier state `mods`
// (KMOD_*); nothing for modifier keys and keys a PC keyboard lacks.
std::optional<pc::Key> bios_key_for_sdl(SDL_Scancode scancode, std::uint16_t mods);

}  // namespace hosts
