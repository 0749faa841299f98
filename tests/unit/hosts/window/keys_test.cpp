// The window's keys as SDL delivers them on different layouts — a key
// press (scancode, the layout's key symbol, modifiers, whether text input
// follows) and the text input event — and what reaches the editor; the
// characters typed in as the editor's bytes; the window's size at start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/shared/typed_chars.h"
#include "hosts/window/window_keys.h"
#include "hosts/window/window_size.h"

namespace {

// One event as SDL gives it: a key press, or text input when `text` is set.
struct Event {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    SDL_Keycode sym = 0;
    std::uint16_t mods = KMOD_NONE;
    const char* text = nullptr;
};

Event press(SDL_Scancode sc, SDL_Keycode sym, std::uint16_t mods = KMOD_NONE) {
    return {sc, sym, mods, nullptr};
}
Event text(const char* utf8) {
    return {SDL_SCANCODE_UNKNOWN, 0, KMOD_NONE, utf8};
}

// A press followed by the text it types.
std::vector<Event> typed(SDL_Scancode sc, SDL_Keycode sym, std::uint16_t mods, const char* utf8) {
    return {press(sc, sym, mods), text(utf8)};
}

using Keys = std::vector<std::pair<int, int>>;  // (character, scan) pairs

// Runs the events through the translation as the window host does: a
// press is told whether the next event is text input.
Keys translate(const std::vector<Event>& events, hosts::WindowLayout layout = {}) {
    hosts::WindowKeyState state;
    Keys out;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        hosts::WindowKeys k;
        if (e.text != nullptr) {
            k = hosts::window_text(state, e.text);
        } else {
            SDL_Keysym sym{};
            sym.scancode = e.scancode;
            sym.sym = e.sym;
            sym.mod = e.mods;
            bool text_follows = i + 1 < events.size() && events[i + 1].text != nullptr;
            k = hosts::window_key_down(state, sym, text_follows, layout);
        }
        for (std::size_t j = 0; j < k.count; ++j)
            out.push_back({k.keys[j].character, k.keys[j].scan});
    }
    return out;
}

std::vector<Event> join(std::initializer_list<std::vector<Event>> parts) {
    std::vector<Event> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const SDL_Keycode no_char = SDLK_SCANCODE_MASK;  // a key symbol that types nothing

struct Case {
    const char* name;
    std::vector<Event> events;
    Keys keys;
};

TEST(WindowKeys, CharactersFollowTheLayoutWithTheScanCodeOfTheirPlace) {
    const Case cases[] = {
        // German: z and y change places; Shift+2 is "; AltGr+Q is @.
        {"de z", typed(SDL_SCANCODE_Y, 'z', KMOD_NONE, "z"), {{'z', 0x15}}},
        {"de Shift+2", typed(SDL_SCANCODE_2, '2', KMOD_LSHIFT, "\""), {{'"', 0x03}}},
        {"de AltGr+Q", typed(SDL_SCANCODE_Q, 'q', KMOD_RALT, "@"), {{'@', 0x10}}},
        {"de AltGr+ß", typed(SDL_SCANCODE_MINUS, 0xDF, KMOD_RALT, "\\"), {{'\\', 0x0C}}},
        {"de AltGr+<", typed(SDL_SCANCODE_NONUSBACKSLASH, '<', KMOD_RALT, "|"), {{'|', 0x56}}},
        // French: the unshifted number row.
        {"fr &", typed(SDL_SCANCODE_1, '&', KMOD_NONE, "&"), {{'&', 0x02}}},
        {"fr Shift+&", typed(SDL_SCANCODE_1, '&', KMOD_LSHIFT, "1"), {{'1', 0x02}}},
        {"fr a", typed(SDL_SCANCODE_Q, 'a', KMOD_NONE, "a"), {{'a', 0x10}}},
        // Characters the editor lacks are dropped; the keys stay usable.
        {"de ä", typed(SDL_SCANCODE_APOSTROPHE, 0xE4, KMOD_NONE, "\xC3\xA4"), {}},
        {"fr é", typed(SDL_SCANCODE_2, 0xE9, KMOD_NONE, "\xC3\xA9"), {}},
        {"de AltGr+e is €, not e", typed(SDL_SCANCODE_E, 'e', KMOD_RALT, "\xE2\x82\xAC"), {}},
        // Japanese: ¥ and ろ, and the yen sign as its byte.
        {"jp ¥ key", typed(SDL_SCANCODE_INTERNATIONAL3, '\\', KMOD_NONE, "\\"), {{'\\', 0x7D}}},
        {"jp Shift+ろ", typed(SDL_SCANCODE_INTERNATIONAL1, '\\', KMOD_LSHIFT, "_"), {{'_', 0x73}}},
        {"yen sign",
         typed(SDL_SCANCODE_INTERNATIONAL3, 0xA5, KMOD_NONE, "\xC2\xA5"),
         {{0x5C, 0x7D}}},
        {"half-width katakana",
         typed(SDL_SCANCODE_Q, 'q', KMOD_NONE, "\xEF\xBD\xB1"),
         {{0xB1, 0x10}}},
        {"Space", typed(SDL_SCANCODE_SPACE, ' ', KMOD_NONE, " "), {{' ', 0x39}}},
        // Text no key announced (an input method's): typed as on a US keyboard.
        {"text alone", {text("a\xC2\xA5")}, {{'a', 0x1E}, {0x5C, 0x2B}}},
        // Modifier presses between a key and nothing change nothing.
        {"Shift alone", {press(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(translate(c.events), c.keys) << c.name;
}

TEST(WindowKeys, CtrlLetterFollowsTheLetterOnTheKeyAndOtherKeysTheirPlace) {
    const Case cases[] = {
        {"fr Ctrl+Z (US W place)", {press(SDL_SCANCODE_W, 'z', KMOD_LCTRL)}, {{0x1A, 0x2C}}},
        {"de Ctrl+Y (US Z place)", {press(SDL_SCANCODE_Z, 'y', KMOD_LCTRL)}, {{0x19, 0x15}}},
        {"US Ctrl+Z, Ctrl+Y, Ctrl+F",
         {press(SDL_SCANCODE_Z, 'z', KMOD_LCTRL), press(SDL_SCANCODE_Y, 'y', KMOD_RCTRL),
          press(SDL_SCANCODE_F, 'f', KMOD_LCTRL)},
         {{0x1A, 0x2C}, {0x19, 0x15}, {0x06, 0x21}}},
        {"Ctrl+Shift+Z is Ctrl+Z",
         {press(SDL_SCANCODE_Z, 'z', KMOD_LCTRL | KMOD_LSHIFT)},
         {{0x1A, 0x2C}}},
        {"fr Ctrl+Q (US A place)", {press(SDL_SCANCODE_A, 'q', KMOD_RCTRL)}, {{0x11, 0x10}}},
        {"Ctrl+I is not Tab", {press(SDL_SCANCODE_I, 'i', KMOD_LCTRL)}, {{0x09, 0x17}}},
        {"Ctrl+Shift+V", {press(SDL_SCANCODE_V, 'v', KMOD_LCTRL | KMOD_LSHIFT)}, {{0x16, 0x2F}}},
        // A non-Latin letter on the key: Ctrl by the place.
        {"ru Ctrl+T place", {press(SDL_SCANCODE_T, 0x0435, KMOD_LCTRL)}, {{0x14, 0x14}}},
        {"F3", {press(SDL_SCANCODE_F3, SDLK_F3)}, {{0, 0x3D}}},
        {"Shift+Tab", {press(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT)}, {{0, 0x0F}}},
        {"Enter", {press(SDL_SCANCODE_RETURN, SDLK_RETURN)}, {{13, 0x1C}}},
        {"Home", {press(SDL_SCANCODE_HOME, SDLK_HOME)}, {{0, 0x47}}},
        {"F5", {press(SDL_SCANCODE_F5, SDLK_F5)}, {{0, 0x3F}}},
        // Delete, whatever Num Lock says, and the keypad's Del without it.
        {"Delete", {press(SDL_SCANCODE_DELETE, SDLK_DELETE)}, {{0, 0x53}}},
        {"Delete with Num Lock", {press(SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NUM)}, {{0, 0x53}}},
        {"keypad Del without Num Lock",
         {press(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD)},
         {{0, 0x53}}},
        // Keys by place drop the text SDL sends for them.
        {"keypad 1 with Num Lock",
         typed(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, "1"),
         {{'1', 0x4F}}},
        {"Alt+x", typed(SDL_SCANCODE_X, 'x', KMOD_LALT, "x"), {{0, 0x2D}}},
    };
    for (const Case& c : cases) EXPECT_EQ(translate(c.events), c.keys) << c.name;
}

// Ctrl+Shift+V and Shift+Insert are the desktop's paste, which the host
// takes before the key map (that gives Ctrl+V for Ctrl+Shift+V).
TEST(WindowKeys, PasteGestures) {
    const struct {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        std::uint16_t mods;
        bool paste;
    } cases[] = {
        {"Ctrl+Shift+V", SDL_SCANCODE_V, 'v', KMOD_LCTRL | KMOD_LSHIFT, true},
        {"Ctrl+Shift+V on a layout with V elsewhere", SDL_SCANCODE_PERIOD, 'v',
         KMOD_RCTRL | KMOD_RSHIFT, true},
        {"Shift+Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT, true},
        {"Shift+Insert with Num Lock", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT | KMOD_NUM,
         true},
        {"Ctrl+V", SDL_SCANCODE_V, 'v', KMOD_LCTRL, false},
        {"Shift+V", SDL_SCANCODE_V, 'v', KMOD_LSHIFT, false},
        {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, false},
        {"Ctrl+Shift+Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LCTRL | KMOD_LSHIFT, false},
        {"Ctrl+Alt+Shift+V", SDL_SCANCODE_V, 'v', KMOD_LCTRL | KMOD_LSHIFT | KMOD_LALT, false},
    };
    for (const auto& c : cases) {
        SDL_Keysym sym{};
        sym.scancode = c.scancode;
        sym.sym = c.sym;
        sym.mod = c.mods;
        EXPECT_EQ(hosts::window_paste_gesture(sym), c.paste) << c.name;
    }
}

TEST(WindowKeys, DeadKeysNeverLeaveTheKeyboardStuck) {
    auto dead = press(SDL_SCANCODE_LEFTBRACKET, no_char);  // fr ^, types nothing by itself
    const Case cases[] = {
        {"^ then e: ê is missing, e comes",
         join({{dead}, typed(SDL_SCANCODE_E, 'e', KMOD_NONE, "\xC3\xAA")}),
         {{'e', 0x12}}},
        {"^ then Shift+e: E",
         join({{dead}, typed(SDL_SCANCODE_E, 'e', KMOD_LSHIFT, "\xC3\x8A")}),
         {{'E', 0x12}}},
        {"^ then Space: ^",
         join({{dead}, typed(SDL_SCANCODE_SPACE, ' ', KMOD_NONE, "^")}),
         {{'^', 0x39}}},
        {"^ then q, which composes nothing and types nothing",
         {dead, press(SDL_SCANCODE_A, 'q')},
         {{'q', 0x1E}}},
        {"^ ^ gives ^", {dead, dead, text("^")}, {{'^', 0x1A}}},
        {"^ then F2 then y: y",
         join(
             {{dead, press(SDL_SCANCODE_F2, SDLK_F2)}, typed(SDL_SCANCODE_Y, 'y', KMOD_NONE, "y")}),
         {{0, 0x3C}, {'y', 0x15}}},
        {"^ Shift then ä: dropped",
         join({{dead, press(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)},
               typed(SDL_SCANCODE_APOSTROPHE, 0xE4, KMOD_LSHIFT, "\xC3\x84")}),
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(translate(c.events), c.keys) << c.name;
}

TEST(WindowKeys, JapaneseKeysStandForTheEditorsKeys) {
    hosts::WindowLayout jp;
    jp.grave_is_zenkaku = true;
    const Keys f10 = {{0, 0x44}};
    EXPECT_EQ(translate({press(SDL_SCANCODE_GRAVE, no_char)}, jp), f10) << "半角/全角";
    EXPECT_EQ(translate({press(SDL_SCANCODE_LANG5, no_char)}), f10) << "半角/全角 of its own";
    EXPECT_EQ(translate({press(SDL_SCANCODE_INTERNATIONAL2, no_char)}), f10) << "カタカナ/ひらがな";
    EXPECT_EQ(translate({press(SDL_SCANCODE_INTERNATIONAL4, no_char)}), (Keys{{' ', 0x39}}))
        << "変換";
    EXPECT_EQ(translate({press(SDL_SCANCODE_INTERNATIONAL5, no_char)}), (Keys{{0, 0x41}}))
        << "無変換";
    // The same place on a German keyboard is the dead ^: no switch.
    EXPECT_EQ(translate({press(SDL_SCANCODE_GRAVE, no_char),
                         typed(SDL_SCANCODE_E, 'e', KMOD_NONE, "\xC3\xAA")[0], text("\xC3\xAA")}),
              (Keys{{'e', 0x12}}));
    // And on a US keyboard it types `.
    EXPECT_EQ(translate(typed(SDL_SCANCODE_GRAVE, '`', KMOD_NONE, "`")), (Keys{{'`', 0x29}}));
}

TEST(TypedChars, EditorBytesForCharacters) {
    struct C {
        std::uint32_t c;
        int byte;  // -1: none
    };
    const C cases[] = {{0x1F, -1},     {0x20, 0x20},   {0x7E, 0x7E}, {0x7F, -1},
                       {0xA5, 0x5C},   {0x203E, 0x7E}, {0xFF60, -1}, {0xFF61, 0xA1},
                       {0xFF9F, 0xDF}, {0xFFA0, -1},   {0xE9, -1},   {0x3042, -1}};
    for (const C& c : cases) {
        auto b = hosts::editor_byte_for(c.c);
        if (c.byte < 0) {
            EXPECT_FALSE(b.has_value()) << std::hex << c.c;
        } else {
            ASSERT_TRUE(b.has_value()) << std::hex << c.c;
            EXPECT_EQ(*b, c.byte) << std::hex << c.c;
        }
    }
}

TEST(TypedChars, Utf8Reading) {
    struct C {
        std::string bytes;
        std::uint32_t code;
        std::size_t length;
        bool valid;
    };
    const C cases[] = {
        {"a", 'a', 1, true},
        {"\xC2\xA5z", 0xA5, 2, true},
        {"\xE2\x80\xBE", 0x203E, 3, true},
        {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
        {"\xEF\xBD", 0, 0, false},           // cut off: wait for the rest
        {"\xC0\x80", 0xFFFD, 1, false},      // overlong lead
        {"\xE0\x80\x80", 0xFFFD, 3, false},  // overlong
        {"\xED\xA0\x80", 0xFFFD, 3, false},  // a surrogate
        {"\xC2z", 0xFFFD, 1, false},         // broken: the z stays
        {"\x80", 0xFFFD, 1, false},          // a lone continuation byte
        {"\xF5\x80\x80\x80", 0xFFFD, 1, false},
        {"\xEF\xBF\xBD", 0xFFFD, 3, true},  // U+FFFD itself
    };
    for (const C& c : cases) {
        std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                            c.bytes.size());
        hosts::Utf8Char got = hosts::decode_utf8(bytes);
        EXPECT_EQ(got.code, c.code) << c.bytes;
        EXPECT_EQ(got.length, c.length) << c.bytes;
        EXPECT_EQ(got.valid, c.valid) << c.bytes;
    }
}

TEST(WindowSize, LargestWholeMultipleOf640x480ThatFits) {
    struct C {
        int room_w, room_h, w, h;
    };
    const C cases[] = {
        {1366, 768, 640, 480},
        {1366, 705, 640, 480},
        {1920, 1080, 1280, 960},
        {1920, 1050, 1280, 960},
        {1280, 959, 640, 480},
        {1280, 960, 1280, 960},
        {3840, 2160, 2560, 1920},
        {2560, 1440, 1920, 1440},
        {1920, 1440, 1920, 1440},
        {5120, 2880, 3840, 2880},
        {640, 480, 640, 480},
        // Smaller than 640 x 480: the largest 4:3 that fits.
        {800, 400, 533, 400},
        {600, 800, 600, 450},
        {320, 240, 320, 240},
        {0, 0, 4, 3},
    };
    for (const C& c : cases) {
        hosts::WindowSize s = hosts::start_window_size(c.room_w, c.room_h);
        EXPECT_EQ(s.width, c.w) << c.room_w << "x" << c.room_h;
        EXPECT_EQ(s.height, c.h) << c.room_w << "x" << c.room_h;
    }
}

}  // namespace
