// SDL scancodes (USB HID usage numbers) onto set-1 scan codes of a PC
// keyboard. Keys that type no character take their codes from the BIOS
// table, so that Ctrl, Shift, Alt and Num Lock combine as on the PC; keys
// that type one take it from SDL's text input, which knows the layout.
#include "hosts/window/window_keys.h"

#include <SDL2/SDL_keyboard.h>

#include <array>
#include <cstring>
#include <span>

#include "hosts/shared/bios_keys.h"
#include "hosts/shared/typed_chars.h"

namespace hosts {

namespace {

namespace scan = pc::scan;

struct PcPosition {
    std::uint8_t scan = 0;  // set-1 scan code, 0 for no PC key
    bool gray = false;      // sent with the E0 prefix
    bool typing = false;    // a key of the typewriter area: its character follows the layout
};

constexpr std::size_t scancode_table_size = SDL_SCANCODE_INTERNATIONAL3 + 1;

constexpr std::array<PcPosition, scancode_table_size> make_scancode_table() {
    std::array<PcPosition, scancode_table_size> t{};
    // The typing area by the characters its keys type on the US layout,
    // which SDL's key positions are named after.
    for (std::size_t i = 0; i < 26; ++i)
        t[SDL_SCANCODE_A + i] = {pc::us_scan_of(static_cast<char>('a' + i)), false, true};
    for (std::size_t i = 0; i < 9; ++i)
        t[SDL_SCANCODE_1 + i] = {pc::us_scan_of(static_cast<char>('1' + i)), false, true};
    t[SDL_SCANCODE_0] = {pc::us_scan_of('0'), false, true};
    t[SDL_SCANCODE_MINUS] = {pc::us_scan_of('-'), false, true};
    t[SDL_SCANCODE_EQUALS] = {pc::us_scan_of('='), false, true};
    t[SDL_SCANCODE_LEFTBRACKET] = {pc::us_scan_of('['), false, true};
    t[SDL_SCANCODE_RIGHTBRACKET] = {pc::us_scan_of(']'), false, true};
    t[SDL_SCANCODE_BACKSLASH] = {pc::us_scan_of('\\'), false, true};
    t[SDL_SCANCODE_NONUSHASH] = {pc::us_scan_of('\\'), false, true};
    t[SDL_SCANCODE_SEMICOLON] = {pc::us_scan_of(';'), false, true};
    t[SDL_SCANCODE_APOSTROPHE] = {pc::us_scan_of('\''), false, true};
    t[SDL_SCANCODE_GRAVE] = {pc::us_scan_of('`'), false, true};
    t[SDL_SCANCODE_COMMA] = {pc::us_scan_of(','), false, true};
    t[SDL_SCANCODE_PERIOD] = {pc::us_scan_of('.'), false, true};
    t[SDL_SCANCODE_SLASH] = {pc::us_scan_of('/'), false, true};
    t[SDL_SCANCODE_NONUSBACKSLASH] = {scan::iso_less_than, false, true};
    t[SDL_SCANCODE_INTERNATIONAL1] = {scan::ro, false, true};
    t[SDL_SCANCODE_INTERNATIONAL3] = {scan::yen, false, true};
    t[SDL_SCANCODE_SPACE] = {scan::space, false, true};
    t[SDL_SCANCODE_RETURN] = {scan::enter};
    t[SDL_SCANCODE_ESCAPE] = {scan::esc};
    t[SDL_SCANCODE_BACKSPACE] = {scan::backspace};
    t[SDL_SCANCODE_TAB] = {scan::tab};
    for (std::uint8_t i = 0; i < 10; ++i)
        t[SDL_SCANCODE_F1 + std::size_t{i}] = {static_cast<std::uint8_t>(scan::f1 + i)};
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
    for (std::size_t i = 0; i < keypad.size(); ++i) t[SDL_SCANCODE_KP_1 + i] = {keypad[i]};
    t[SDL_SCANCODE_KP_PERIOD] = {scan::del};
    return t;
}

constexpr std::array<PcPosition, scancode_table_size> scancode_table = make_scancode_table();
static_assert(scancode_table[SDL_SCANCODE_T].scan == 0x14 &&
              scancode_table[SDL_SCANCODE_I].scan == 0x17);
static_assert(scancode_table[SDL_SCANCODE_M].scan == 0x32 &&
              scancode_table[SDL_SCANCODE_Z].scan == 0x2C);

// The Japanese keyboard's keys that type no character, as the editor's keys
// that do the same: 半角/全角 and カタカナ/ひらがな switch kana input (F10),
// 変換 converts (Space), 無変換 turns the kana into katakana and back (F7).
std::optional<pc::Key> japanese_key(const SDL_Keysym& key, const WindowLayout& layout) {
    switch (key.scancode) {
        case SDL_SCANCODE_LANG5:           // 半角/全角 where it has a code of its own
        case SDL_SCANCODE_INTERNATIONAL2:  // カタカナ/ひらがな
            return pc::keys::f10;
        case SDL_SCANCODE_INTERNATIONAL4:  // 変換
            return pc::keys::space;
        case SDL_SCANCODE_INTERNATIONAL5:  // 無変換
            return pc::keys::f7;
        case SDL_SCANCODE_GRAVE:
            if (layout.grave_is_zenkaku) return pc::keys::f10;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

bool is_letter_symbol(SDL_Keycode sym) {
    return sym >= SDLK_a && sym <= SDLK_z;
}

WindowKeys one_key(pc::Key k) {
    WindowKeys out;
    out.keys[0] = k;
    out.count = 1;
    return out;
}

}  // namespace

std::optional<pc::Key> bios_key_for_scancode(SDL_Scancode scancode, std::uint16_t mods) {
    if (scancode < 0 || static_cast<std::size_t>(scancode) >= scancode_table_size)
        return std::nullopt;
    PcPosition pos = scancode_table[scancode];
    if (pos.scan == 0) return std::nullopt;
    Modifiers m;
    m.shift = (mods & KMOD_SHIFT) != 0;
    m.ctrl = (mods & KMOD_CTRL) != 0;
    m.alt = (mods & KMOD_ALT) != 0;
    m.caps_lock = (mods & KMOD_CAPS) != 0;
    m.num_lock = (mods & KMOD_NUM) != 0;
    return bios_key(pos.scan, pos.gray, m);
}

WindowLayout current_window_layout() {
    auto types_nothing = [](SDL_Scancode sc) {
        return (SDL_GetKeyFromScancode(sc) & SDLK_SCANCODE_MASK) != 0;
    };
    WindowLayout layout;
    layout.grave_is_zenkaku =
        types_nothing(SDL_SCANCODE_GRAVE) && !types_nothing(SDL_SCANCODE_INTERNATIONAL1);
    return layout;
}

WindowKeys window_key_down(WindowKeyState& state, const SDL_Keysym& key, bool text_follows,
                           const WindowLayout& layout) {
    const std::uint16_t mods = key.mod;
    const bool ctrl = (mods & KMOD_CTRL) != 0;
    const bool alt = (mods & KMOD_LALT) != 0;  // the right Alt is AltGr on most layouts
    const bool in_table =
        key.scancode >= 0 && static_cast<std::size_t>(key.scancode) < scancode_table_size;
    const PcPosition pos = in_table ? scancode_table[key.scancode] : PcPosition{};
    state.next_text = text_follows ? TextFor::other_key : TextFor::any;

    if (std::optional<pc::Key> k = japanese_key(key, layout)) {
        state.dead_key = false;
        return one_key(*k);
    }
    if (!pos.typing || ctrl || alt) {
        std::optional<pc::Key> k;
        if (pos.typing && ctrl && !alt && is_letter_symbol(key.sym)) {
            // Ctrl+letter by the letter on the key, with that letter's code.
            k = pc::keys::ctrl(static_cast<char>(key.sym));
        } else {
            k = bios_key_for_scancode(key.scancode, mods);
        }
        if (!k) return {};  // a modifier, or a key the PC lacks: the dead key still waits
        state.dead_key = false;
        return one_key(*k);
    }

    // A typing key: its character comes with the text that follows.
    std::uint8_t letter = 0;
    if (is_letter_symbol(key.sym)) {
        bool upper = ((mods & KMOD_SHIFT) != 0) != ((mods & KMOD_CAPS) != 0);
        letter = static_cast<std::uint8_t>(upper ? key.sym - 'a' + 'A' : key.sym);
    }
    if (text_follows) {
        state.next_text = TextFor::typing_key;
        state.scan = pos.scan;
        state.letter = state.dead_key ? letter : 0;  // only a dead key's composition falls back
        return {};
    }
    // No text: a dead key, or the letter after one that composes nothing.
    if (state.dead_key && letter != 0) {
        state.dead_key = false;
        return one_key({letter, pos.scan});
    }
    state.dead_key = true;
    return {};
}

WindowKeys window_text(WindowKeyState& state, const char* utf8) {
    const TextFor text_for = state.next_text;
    state.next_text = TextFor::any;
    state.dead_key = false;
    WindowKeys out;
    if (text_for == TextFor::other_key) return out;
    std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(utf8),
                                       std::strlen(utf8));
    std::size_t characters = 0;
    while (!rest.empty() && out.count < out.keys.size()) {
        Utf8Char c = decode_utf8(rest);
        if (c.length == 0) break;
        rest = rest.subspan(c.length);
        ++characters;
        std::optional<std::uint8_t> byte = editor_byte_for(c.code);
        if (!byte) continue;
        if (text_for == TextFor::typing_key) {
            out.keys[out.count++] = {*byte, state.scan};
        } else {
            // No key announced it: the key a US keyboard types it with.
            out.keys[out.count++] = {*byte, pc::us_scan_of(static_cast<char>(*byte))};
        }
    }
    // A character composed with a dead key that the editor lacks (ê, ñ):
    // the letter on the key.
    if (out.count == 0 && characters == 1 && text_for == TextFor::typing_key && state.letter != 0) {
        out.keys[out.count++] = {state.letter, state.scan};
    }
    return out;
}

bool window_paste_gesture(const SDL_Keysym& key) {
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool alt = (key.mod & (KMOD_ALT | KMOD_GUI)) != 0;
    if (!shift || alt) return false;
    if (ctrl) return key.sym == SDLK_v;
    return key.sym == SDLK_INSERT || key.scancode == SDL_SCANCODE_INSERT;
}

}  // namespace hosts
