// SDL scancodes (USB HID usage numbers) onto set-1 scan codes of a US PC
// keyboard. The character codes come from the BIOS table, not from SDL's
// text input, so that Ctrl, Shift and Caps Lock combine as on the PC.
#include "hosts/sdl_keys.h"

#include <array>

#include "hosts/bios_keys.h"

namespace hosts {

namespace {

struct PcPosition {
    std::uint8_t scan = 0;  // set-1 scan code, 0 for no PC key
    bool gray = false;      // sent with the E0 prefix
};

constexpr std::size_t sdl_table_size = SDL_SCANCODE_KP_PERIOD + 1;

constexpr std::array<PcPosition, sdl_table_size> make_sdl_table() {
    std::array<PcPosition, sdl_table_size> t{};
    // Letters in SDL order (A = 4 .. Z = 29) with their set-1 codes.
    constexpr std::array<std::uint8_t, 26> letters = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = {letters[i], false};
    for (int i = 0; i < 10; ++i)
        t[SDL_SCANCODE_1 + i] = {static_cast<std::uint8_t>(0x02 + i), false};
    t[SDL_SCANCODE_RETURN] = {0x1C, false};
    t[SDL_SCANCODE_ESCAPE] = {0x01, false};
    t[SDL_SCANCODE_BACKSPACE] = {0x0E, false};
    t[SDL_SCANCODE_TAB] = {0x0F, false};
    t[SDL_SCANCODE_SPACE] = {0x39, false};
    t[SDL_SCANCODE_MINUS] = {0x0C, false};
    t[SDL_SCANCODE_EQUALS] = {0x0D, false};
    t[SDL_SCANCODE_LEFTBRACKET] = {0x1A, false};
    t[SDL_SCANCODE_RIGHTBRACKET] = {0x1B, false};
    t[SDL_SCANCODE_BACKSLASH] = {0x2B, false};
    t[SDL_SCANCODE_NONUSHASH] = {0x2B, false};
    t[SDL_SCANCODE_SEMICOLON] = {0x27, false};
    t[SDL_SCANCODE_APOSTROPHE] = {0x28, false};
    t[SDL_SCANCODE_GRAVE] = {0x29, false};
    t[SDL_SCANCODE_COMMA] = {0x33, false};
    t[SDL_SCANCODE_PERIOD] = {0x34, false};
    t[SDL_SCANCODE_SLASH] = {0x35, false};
    for (int i = 0; i < 10; ++i)
        t[SDL_SCANCODE_F1 + i] = {static_cast<std::uint8_t>(0x3B + i), false};
    t[SDL_SCANCODE_F11] = {0x57, false};
    t[SDL_SCANCODE_F12] = {0x58, false};
    t[SDL_SCANCODE_INSERT] = {0x52, true};
    t[SDL_SCANCODE_HOME] = {0x47, true};
    t[SDL_SCANCODE_PAGEUP] = {0x49, true};
    t[SDL_SCANCODE_DELETE] = {0x53, true};
    t[SDL_SCANCODE_END] = {0x4F, true};
    t[SDL_SCANCODE_PAGEDOWN] = {0x51, true};
    t[SDL_SCANCODE_RIGHT] = {0x4D, true};
    t[SDL_SCANCODE_LEFT] = {0x4B, true};
    t[SDL_SCANCODE_DOWN] = {0x50, true};
    t[SDL_SCANCODE_UP] = {0x48, true};
    t[SDL_SCANCODE_KP_DIVIDE] = {0x35, true};
    t[SDL_SCANCODE_KP_MULTIPLY] = {0x37, false};
    t[SDL_SCANCODE_KP_MINUS] = {0x4A, false};
    t[SDL_SCANCODE_KP_PLUS] = {0x4E, false};
    t[SDL_SCANCODE_KP_ENTER] = {0x1C, true};
    // Keypad 1..9 and 0 in SDL order.
    constexpr std::array<std::uint8_t, 10> keypad = {0x4F, 0x50, 0x51, 0x4B, 0x4C,
                                                     0x4D, 0x47, 0x48, 0x49, 0x52};
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_KP_1 + i] = {keypad[i], false};
    t[SDL_SCANCODE_KP_PERIOD] = {0x53, false};
    return t;
}

constexpr std::array<PcPosition, sdl_table_size> sdl_table = make_sdl_table();
static_assert(sdl_table[SDL_SCANCODE_T].scan == 0x14 && sdl_table[SDL_SCANCODE_I].scan == 0x17);
static_assert(sdl_table[SDL_SCANCODE_M].scan == 0x32 && sdl_table[SDL_SCANCODE_Z].scan == 0x2C);

}  // namespace

std::optional<pc::Key> bios_key_for_sdl(SDL_Scancode scancode, std::uint16_t mods) {
    if (scancode < 0 || static_cast<std::size_t>(scancode) >= sdl_table_size) return std::nullopt;
    PcPosition pos = sdl_table[scancode];
    if (pos.scan == 0) return std::nullopt;
    Modifiers m;
    m.shift = (mods & KMOD_SHIFT) != 0;
    m.ctrl = (mods & KMOD_CTRL) != 0;
    m.alt = (mods & KMOD_ALT) != 0;
    m.caps_lock = (mods & KMOD_CAPS) != 0;
    m.num_lock = (mods & KMOD_NUM) != 0;
    return bios_key(pos.scan, pos.gray, m);
}

}  // namespace hosts
