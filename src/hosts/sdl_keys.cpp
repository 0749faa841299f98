// SDL scancodes (USB HID usage numbers) onto set-1 scan codes of a US PC
// keyboard. The character codes come from the BIOS table, not from SDL's
// text input, so that Ctrl, Shift and Caps Lock combine as on the PC.
#include "hosts/sdl_keys.h"

#include <array>

#include "hosts/bios_keys.h"

namespace hosts {

namespace {

namespace scan = pc::scan;

struct PcPosition {
    std::uint8_t scan = 0;  // set-1 scan code, 0 for no PC key
    bool gray = false;      // sent with the E0 prefix
};

constexpr std::size_t sdl_table_size = SDL_SCANCODE_KP_PERIOD + 1;

constexpr std::array<PcPosition, sdl_table_size> make_sdl_table() {
    std::array<PcPosition, sdl_table_size> t{};
    // The typing area by the characters its keys type on the US layout,
    // which SDL's key positions are named after.
    for (int i = 0; i < 26; ++i)
        t[SDL_SCANCODE_A + i] = {pc::us_scan_of(static_cast<char>('a' + i))};
    for (int i = 0; i < 9; ++i)
        t[SDL_SCANCODE_1 + i] = {pc::us_scan_of(static_cast<char>('1' + i))};
    t[SDL_SCANCODE_0] = {pc::us_scan_of('0')};
    t[SDL_SCANCODE_MINUS] = {pc::us_scan_of('-')};
    t[SDL_SCANCODE_EQUALS] = {pc::us_scan_of('=')};
    t[SDL_SCANCODE_LEFTBRACKET] = {pc::us_scan_of('[')};
    t[SDL_SCANCODE_RIGHTBRACKET] = {pc::us_scan_of(']')};
    t[SDL_SCANCODE_BACKSLASH] = {pc::us_scan_of('\\')};
    t[SDL_SCANCODE_NONUSHASH] = {pc::us_scan_of('\\')};
    t[SDL_SCANCODE_SEMICOLON] = {pc::us_scan_of(';')};
    t[SDL_SCANCODE_APOSTROPHE] = {pc::us_scan_of('\'')};
    t[SDL_SCANCODE_GRAVE] = {pc::us_scan_of('`')};
    t[SDL_SCANCODE_COMMA] = {pc::us_scan_of(',')};
    t[SDL_SCANCODE_PERIOD] = {pc::us_scan_of('.')};
    t[SDL_SCANCODE_SLASH] = {pc::us_scan_of('/')};
    t[SDL_SCANCODE_SPACE] = {scan::space};
    t[SDL_SCANCODE_RETURN] = {scan::enter};
    t[SDL_SCANCODE_ESCAPE] = {scan::esc};
    t[SDL_SCANCODE_BACKSPACE] = {scan::backspace};
    t[SDL_SCANCODE_TAB] = {scan::tab};
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_F1 + i] = {static_cast<std::uint8_t>(scan::f1 + i)};
    t[SDL_SCANCODE_F11] = {scan::f11};
    t[SDL_SCANCODE_F12] = {scan::f12};
    constexpr bool gray = true;
    t[SDL_SCANCODE_INSERT] = {scan::insert, gray};
    t[SDL_SCANCODE_HOME] = {scan::home, gray};
    t[SDL_SCANCODE_PAGEUP] = {scan::page_up, gray};
    t[SDL_SCANCODE_DELETE] = {scan::del, gray};
    t[SDL_SCANCODE_END] = {scan::end, gray};
    t[SDL_SCANCODE_PAGEDOWN] = {scan::page_down, gray};
    t[SDL_SCANCODE_RIGHT] = {scan::right, gray};
    t[SDL_SCANCODE_LEFT] = {scan::left, gray};
    t[SDL_SCANCODE_DOWN] = {scan::down, gray};
    t[SDL_SCANCODE_UP] = {scan::up, gray};
    t[SDL_SCANCODE_KP_DIVIDE] = {scan::slash, gray};
    t[SDL_SCANCODE_KP_MULTIPLY] = {scan::keypad_star};
    t[SDL_SCANCODE_KP_MINUS] = {scan::keypad_minus};
    t[SDL_SCANCODE_KP_PLUS] = {scan::keypad_plus};
    t[SDL_SCANCODE_KP_ENTER] = {scan::enter, gray};
    // Keypad 1..9 and 0 in SDL order: the codes of the cursor keys they double.
    constexpr std::array<std::uint8_t, 10> keypad = {
        scan::end,   scan::down, scan::page_down, scan::left,    scan::keypad_5,
        scan::right, scan::home, scan::up,        scan::page_up, scan::insert};
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_KP_1 + i] = {keypad[i]};
    t[SDL_SCANCODE_KP_PERIOD] = {scan::del};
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
