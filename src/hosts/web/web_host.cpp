// The web host. When the system waits for a key, the video memory is
// painted on the canvas (only when it changed) and its rows' text given to
// the page (web_screen_text.h), open streams are flushed so
// that the page can keep what was written, and the system sleeps on a
// promise that the page resolves with its next keyboard event (Asyncify
// unwinds and rewinds the stack around the wait). The events are turned
// into BIOS keys here (web_keys.h); the page only forwards them. A file
// whose bytes the page has not received yet (the dictionary text, which
// follows the first screen) can be opened at once; a read or write of it
// sleeps the same way until the page has put the bytes in place.
#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "hosts/shared/screen_pixels.h"
#include "hosts/web/web_clipboard.h"
#include "hosts/web/web_keys.h"
#include "hosts/web/web_screen_text.h"
#include "platform/host_link.h"
#include "platform/keyboard.h"
#include "platform/video_memory.h"
#include "text/text_buffer.h"

// The page's side, in web/page.js: Module.tavHost. A paste event's text
// waits in Module.tavPaste for web_clipboard.cpp.
EM_ASYNC_JS(void, web_next_event, (), { await Module.tavHost.nextEvent(); });
EM_JS(int, web_take_event, (char* key, int key_size, char* code, int code_size), {
    var event = Module.tavHost.takeEvent();
    if (!event) return -1;
    if (event.paste != null) {
        Module.tavPaste = event.paste;
        return -2;
    }
    stringToUTF8(event.key, key, key_size);
    stringToUTF8(event.code, code, code_size);
    return event.mods;
});
// Pixel lines `first` to `first + count - 1` of the RGBA picture at `rgba`
// (640 x 200) have changed.
EM_JS(void, web_paint, (const std::uint8_t* rgba, int first, int count),
      { Module.tavHost.paint(HEAPU8.subarray(rgba, rgba + 640 * 200 * 4), first, count); });
EM_JS(void, web_waiting, (int keys_taken), { Module.tavHost.waiting(keys_taken); });
EM_JS(void, web_video_mode, (int graphics), { Module.tavHost.videoMode(graphics); });
EM_JS(void, web_ending, (int keys_taken), { Module.tavHost.ending(keys_taken); });
// The document's text (the bytes a save writes) and the system's
// `modified`, at a wait for a key or at the end of the process (`moment`,
// below), for the page's draft of unsaved text. The page answers 1 when the
// text is to count as unsaved: a recovered draft, which the system has just
// opened as if it were the file.
EM_JS(int, web_text, (int modified, const std::uint8_t* text, int length, int moment),
      { return Module.tavHost.text(modified, HEAPU8.subarray(text, text + length), moment); });
// The page's late files ({ path, arrived, arrival }, made before the
// program starts): their nodes in the emulated file system get a read and
// a write that, before `arrived`, sleep until `arrival` resolves and then
// go on as usual. The file system's reads and writes are imports that may
// sleep (ASYNCIFY_IMPORTS in Web.cmake). While the page itself reads such
// a file (keeping the storage) it is empty, and a read of nothing never
// sleeps.
EM_JS(void, web_hold_late_files, (), {
    (Module.tavHost.lateFiles || []).forEach(function(file) {
        var node = FS.lookupPath(file.path).node;
        var ops = node.stream_ops;
        function held(op) {
            return function(stream, buffer, offset, length, position) {
                if (Asyncify.state == Asyncify.State.Rewinding || (!file.arrived && length > 0)) {
                    Asyncify.handleSleep(
                        function(wakeUp) { file.arrival.then(function() { wakeUp(0); }); });
                    if (Asyncify.state == Asyncify.State.Unwinding) return 0;
                }
                return op(stream, buffer, offset, length, position);
            };
        }
        node.stream_ops = Object.assign({}, ops, {read : held(ops.read), write : held(ops.write)});
    });
});

namespace hosts {

namespace {

// Bits of the modifier mask the page gives with each event.
constexpr int mod_shift = 1;
constexpr int mod_ctrl = 2;
constexpr int mod_alt = 4;
constexpr int mod_alt_graph = 8;
constexpr int mod_caps_lock = 16;
constexpr int mod_num_lock = 32;
// What web_take_event gives for a paste event instead of a mask.
constexpr int paste_event = -2;

constexpr std::size_t pixel_count =
    static_cast<std::size_t>(pc::screen_width) * static_cast<std::size_t>(pc::screen_height);

struct WebHost {
    std::array<std::uint32_t, pixel_count> rgba{};              // the canvas's pixels, RGBA
    std::array<std::uint8_t, pc::video_memory_size> painted{};  // video memory last painted
    bool ever_painted = false;
    int keys_pushed = 0;  // keys put into the type-ahead buffer since the program started
    bool quit = false;    // the editor's key loop ended: it asked about unsaved text itself
    std::array<char, 64> key{};
    std::array<char, 32> code{};
};
WebHost web;

// Paints the pixel lines that changed since the last paint (all of them
// the first time): the lines from the first changed one to the last.
void paint_if_changed() {
    int first = pc::screen_height;
    int last = -1;
    for (int y = 0; y < pc::screen_height; ++y) {
        std::size_t at = pc::video_offset(0, y);
        bool same = web.ever_painted &&
                    std::memcmp(&pc::video_memory[at], &web.painted[at], pc::bytes_per_line) == 0;
        if (same) continue;
        if (first > y) first = y;
        last = y;
    }
    if (last < 0) return;
    web.painted = pc::video_memory;
    web.ever_painted = true;
    // RGBA in memory: red in the lowest byte of each little-endian word.
    constexpr std::uint32_t foreground = 0xFFFFFFFF;
    constexpr std::uint32_t background = 0xFF000000;
    screen_pixels(first, last, foreground, background,
                  web.rgba.data() + static_cast<std::size_t>(first) * pc::screen_width);
    web_paint(reinterpret_cast<const std::uint8_t*>(web.rgba.data()), first, last - first + 1);
    report_screen_text(first, last);
}

// Turns the page's queued events into keys; true when any became one.
bool take_events() {
    bool got_key = false;
    for (;;) {
        int mask = web_take_event(web.key.data(), static_cast<int>(web.key.size()), web.code.data(),
                                  static_cast<int>(web.code.size()));
        if (mask == paste_event) {
            if (take_web_paste()) {
                ++web.keys_pushed;
                got_key = true;
            }
            continue;
        }
        if (mask < 0) return got_key;
        WebModifiers mods;
        mods.shift = (mask & mod_shift) != 0;
        mods.ctrl = (mask & mod_ctrl) != 0;
        mods.alt = (mask & mod_alt) != 0;
        mods.alt_graph = (mask & mod_alt_graph) != 0;
        mods.caps_lock = (mask & mod_caps_lock) != 0;
        mods.num_lock = (mask & mod_num_lock) != 0;
        auto key = bios_key_for_web(std::string_view(web.key.data()),
                                    std::string_view(web.code.data()), mods);
        if (key && pc::push_key(*key)) {
            ++web.keys_pushed;
            got_key = true;
        }
    }
}

// When the page hears of the text.
constexpr int at_wait = 0;
constexpr int at_end = 1;   // the process ends otherwise (an error the system stops on)
constexpr int at_quit = 2;  // the process ends after the user quit

void tell_text(int moment) {
    int length = tav::TextBuffer != nullptr && tav::text_length >= 2 ? tav::text_length - 2 : 0;
    if (web_text(tav::modified == 1 ? 1 : 0, tav::TextBuffer, length, moment) == 1) {
        tav::mark_unsaved();
    }
}

void web_wait_for_key() {
    // What the system wrote (a save, the dictionary's learning) reaches the
    // file system before the page looks at it.
    std::fflush(nullptr);
    paint_if_changed();
    tell_text(at_wait);
    web_waiting(web.keys_pushed);
    while (!take_events()) web_next_event();
}

void web_video_mode_changed(bool graphics) {
    if (graphics) {
        web.ever_painted = false;
        paint_if_changed();
    }
    web_video_mode(graphics ? 1 : 0);
}

// The keys the system took before it ended count too; streams are flushed
// by the end of the process, after this.
void web_process_ending(int) {
    tell_text(web.quit ? at_quit : at_end);
    web_ending(web.keys_pushed);
}

}  // namespace

void attach_web_host() {
    pc::HostLink link;
    link.wait_for_key = web_wait_for_key;
    link.video_mode_changed = web_video_mode_changed;
    link.process_ending = web_process_ending;
    link.clipboard_written = web_clipboard_written;
    pc::attach_host(link);
    web_hold_late_files();
}

void web_editor_quit() {
    web.quit = true;
}

}  // namespace hosts
