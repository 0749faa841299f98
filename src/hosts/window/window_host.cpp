// The window host. While the system is in mode 6 a window shows the
// 640 x 200 screen stretched to a 4:3 picture, as a CGA monitor showed it,
// with sharp pixels and black bars where the window's shape differs. The
// window is drawn whenever the system waits for a key; between keys the
// host sleeps in SDL_WaitEvent. Typed characters follow the user's layout,
// other keys their place on a PC keyboard (window_keys); Ctrl+Shift+V and
// Shift+Insert paste the desktop's clipboard, and a copied line goes onto it.
// Closing the window is F3, so the system asks before unsaved text is lost;
// two Escs go before it, since the composition and the conversion take no
// command keys: they end those first (the key loop ignores an Esc).
#include "hosts/window/window_host.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/shared/clipboard_text.h"
#include "hosts/shared/recovery_copies.h"
#include "hosts/shared/recovery_offer.h"
#include "hosts/shared/screen_pixels.h"
#include "hosts/window/window_icon.h"
#include "hosts/window/window_keys.h"
#include "hosts/window/window_lost_display.h"
#include "hosts/window/window_size.h"
#include "platform/console.h"
#include "platform/host_link.h"
#include "platform/keyboard.h"
#include "platform/video_memory.h"

namespace hosts {

namespace {

// ---- state -----------------------------------------------------------------------

constexpr std::uint32_t foreground = 0xFFFFFFFF;  // ARGB
constexpr std::uint32_t background = 0xFF000000;

struct WindowHost {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;                                            // 640 x 200 ARGB
    std::array<std::uint32_t, pc::screen_width * pc::screen_height> pixels{};  // the texture's copy
    bool video_ready = false;                                                  // SDL_Init succeeded
    WindowKeyState keys;  // between a key press and the text it types
};
WindowHost host;

// The icon given to the window manager: the build's picture, each font pixel
// a square of icon_scale x icon_scale, white on black.
constexpr int icon_scale = 4;
constexpr int icon_side = window_icon_grid * icon_scale;         // pixels
std::array<std::uint32_t, icon_side * icon_side> icon_pixels{};  // ARGB

// ---- the window --------------------------------------------------------------------

// The document's name: the argument after the last "/" or "\", as the
// program was started (read from /proc so the host needs nothing from the
// system).
void document_title(std::array<char, 160>& title) {
    std::array<char, 4096> cmdline{};
    std::size_t n = 0;
    if (std::FILE* f = std::fopen("/proc/self/cmdline", "rb")) {
        n = std::fread(cmdline.data(), 1, cmdline.size() - 1, f);
        std::fclose(f);
    }
    const char* argument = nullptr;
    std::size_t first_end = std::strlen(cmdline.data());
    if (first_end + 1 < n) argument = cmdline.data() + first_end + 1;
    const char* name = argument;
    for (const char* p = argument; p != nullptr && *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
    }
    if (name != nullptr && *name != '\0') {
        std::snprintf(title.data(), title.size(), "%s - TAV", name);
    } else {
        std::snprintf(title.data(), title.size(), "TAV");
    }
}

// The window's size from the room the first display gives a window (its
// bounds less the desktop's panels). Nothing is remembered from an earlier
// run.
WindowSize window_size_for_display() {
    SDL_Rect room{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &room) != 0) SDL_GetDisplayBounds(0, &room);
    return start_window_size(room.w, room.h);
}

// Sets the window's icon; a window manager that takes none, or a surface
// SDL cannot make, leaves the window without one, which is no error.
void set_window_icon() {
    for (int y = 0; y < icon_side; ++y) {
        const unsigned line = window_icon_lines[static_cast<std::size_t>(y / icon_scale)];
        for (int x = 0; x < icon_side; ++x)
            icon_pixels[static_cast<std::size_t>(y * icon_side + x)] =
                ((line << (x / icon_scale)) & 0x8000u) != 0 ? foreground : background;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        icon_pixels.data(), icon_side, icon_side, 32, icon_side * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(host.window, icon);
    SDL_FreeSurface(icon);
}

void open_window() {
    if (host.window != nullptr) return;
    std::array<char, 160> title{};
    document_title(title);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: sharp pixels
    WindowSize size = window_size_for_display();
    host.window = SDL_CreateWindow(title.data(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.width, size.height, SDL_WINDOW_RESIZABLE);
    if (host.window == nullptr) {
        pc::error_printf("cannot open a window: %s\n", SDL_GetError());
        pc::end_process(1);
    }
    set_window_icon();
    host.renderer = SDL_CreateRenderer(host.window, -1, 0);
    if (host.renderer == nullptr)
        host.renderer = SDL_CreateRenderer(host.window, -1, SDL_RENDERER_SOFTWARE);
    if (host.renderer != nullptr) {
        host.texture =
            SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              pc::screen_width, pc::screen_height);
    }
    if (host.texture == nullptr) {
        pc::error_printf("cannot draw in the window: %s\n", SDL_GetError());
        pc::end_process(1);
    }
    SDL_StartTextInput();  // typed characters as the user's layout makes them
}

void close_window() {
    if (host.texture != nullptr) SDL_DestroyTexture(host.texture);
    if (host.renderer != nullptr) SDL_DestroyRenderer(host.renderer);
    if (host.window != nullptr) SDL_DestroyWindow(host.window);
    host.texture = nullptr;
    host.renderer = nullptr;
    host.window = nullptr;
    SDL_PumpEvents();
}

// The largest 4:3 rectangle in the window's drawable area, centred.
SDL_Rect picture_rect() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(host.renderer, &w, &h);
    SDL_Rect r{0, 0, w, h};
    if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4) {
        r.w = h * 4 / 3;
        r.x = (w - r.w) / 2;
    } else {
        r.h = w * 3 / 4;
        r.y = (h - r.h) / 2;
    }
    return r;
}

void present() {
    if (host.renderer == nullptr) return;
    screen_pixels(0, pc::screen_height - 1, foreground, background, host.pixels.data());
    SDL_UpdateTexture(host.texture, nullptr, host.pixels.data(),
                      pc::screen_width * static_cast<int>(sizeof(std::uint32_t)));
    SDL_SetRenderDrawColor(host.renderer, 0, 0, 0, 255);
    SDL_RenderClear(host.renderer);
    SDL_Rect target = picture_rect();
    SDL_RenderCopy(host.renderer, host.texture, nullptr, &target);
    SDL_RenderPresent(host.renderer);
}

void toggle_full_screen() {
    bool full = (SDL_GetWindowFlags(host.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(host.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// ---- events --------------------------------------------------------------------------

// The user closes the window: leave a conversion and a composition, which
// would swallow F3, then ask to quit. While a question waits for its answer
// (the quit question itself, the save prompt, the help screen) a close
// changes nothing: an Esc would answer it, and the flush after the answer
// would drop the F3.
bool push_quit() {
    if (pc::console_read_waiting()) return false;
    pc::push_key(pc::keys::esc);
    pc::push_key(pc::keys::esc);
    return pc::push_key(pc::keys::f3);
}

bool push_keys(const WindowKeys& keys) {
    bool pushed = false;
    for (std::size_t i = 0; i < keys.count; ++i) pushed = pc::push_key(keys.keys[i]) || pushed;
    return pushed;
}

// Ctrl+Shift+V or Shift+Insert: the desktop's clipboard text is pasted.
bool paste_desktop_clipboard() {
    char* text = SDL_GetClipboardText();
    const bool pushed =
        paste_from_desktop(text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
    SDL_free(text);
    return pushed;
}

// A line copied or cut: onto the desktop's clipboard.
void window_clipboard_written(const std::uint8_t* text, std::uint32_t size) {
    if (host.video_ready) SDL_SetClipboardText(desktop_text_of_clipboard(text, size).data());
}

// Handles one event; true when it put a key into the type-ahead buffer.
bool handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return push_quit();
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return push_quit();
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                present();
            }
            return false;
        case SDL_KEYDOWN: {
            const SDL_Keysym& k = event.key.keysym;
            bool alt = (k.mod & KMOD_ALT) != 0;
            if (alt && (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER)) {
                if (event.key.repeat == 0) toggle_full_screen();
                return false;
            }
            if (window_paste_gesture(k)) return event.key.repeat == 0 && paste_desktop_clipboard();
            SDL_Event next;
            bool text_follows =
                SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                next.type == SDL_TEXTINPUT;
            return push_keys(window_key_down(host.keys, k, text_follows, current_window_layout()));
        }
        case SDL_TEXTINPUT:
            return push_keys(window_text(host.keys, event.text.text));
        default:
            return false;
    }
}

void window_wait_for_key() {
    open_window();
    present();
    bool got_key = false;
    while (!got_key) {
        // A recovery copy that is due is written by the platform, which
        // then asks again: the wait lasts no longer than that, and comes
        // back at once when no event waits.
        const int timeout = recovery_wait_ms();
        SDL_Event event;
        if (timeout == 0) {
            if (SDL_PollEvent(&event) == 0) return;  // no key waits
        } else if (timeout > 0) {
            if (SDL_WaitEventTimeout(&event, timeout) == 0) continue;
        } else if (SDL_WaitEvent(&event) == 0) {
            pc::error_printf("window events failed: %s\n", SDL_GetError());
            pc::end_process(1);
        }
        got_key = handle_event(event);
    }
    // Whatever else is already there is typed ahead.
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle_event(event);
}

// A recovery copy found at the start, asked in a message box over the
// window; closing the box keeps the copy and opens the file.
RecoveryChoice window_ask_recovery(const RecoveryQuestion& question) {
    const bool whole = question.copy->state == CopyState::whole;
    std::array<char, 2400> text{};
    describe_recovery_copy(question, text.data(), text.size());
    std::size_t n = std::strlen(text.data());
    std::snprintf(text.data() + n, text.size() - n, "%s",
                  whole ? "\nRecover: open the copy's text, unsaved (F2 saves it).\n"
                          "Discard: delete the copy and open the file.\n"
                          "Quit: change nothing."
                        : "");
    const SDL_MessageBoxButtonData asked[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 'r', "Recover"},
        {0, 'd', "Discard"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 'q', "Quit"},
    };
    const SDL_MessageBoxButtonData told[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 'k', "Go on"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 'q', "Quit"},
    };
    SDL_MessageBoxData box{};
    box.flags = whole ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_WARNING;
    box.window = host.window;
    box.title = "TAV: recovery copy";
    box.message = text.data();
    box.numbuttons = whole ? 3 : 2;
    box.buttons = whole ? asked : told;
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        say_what_became_of(question);
        return RecoveryChoice::keep;
    }
    switch (chosen) {
        case 'r':
            return RecoveryChoice::recover;
        case 'd':
            return RecoveryChoice::discard;
        case 'q':
            return RecoveryChoice::quit;
        default:
            return RecoveryChoice::keep;
    }
}

void window_video_mode_changed(bool graphics) {
    if (graphics) {
        open_window();
        present();
    } else {
        close_window();
    }
}

void window_process_ending(int) {
    close_window();
    if (host.video_ready) SDL_Quit();
    host.video_ready = false;
}

}  // namespace

bool attach_window_host() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) return false;
    // One close request is one event: without this SDL follows the window's
    // close event with a quit event of its own, and the second quit
    // sequence would answer the first one's question.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    host.video_ready = true;
    write_copy_when_display_is_lost();
    pc::HostLink link;
    link.wait_for_key = window_wait_for_key;
    link.video_mode_changed = window_video_mode_changed;
    link.process_ending = window_process_ending;
    ask_recovery_with(window_ask_recovery);
    link.clipboard_written = window_clipboard_written;
    pc::attach_host(link);
    return true;
}

}  // namespace hosts
