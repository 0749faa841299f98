// The web host. When the system waits for a key, the video memory is
// painted on the canvas (only when it changed) and its rows' text given to
// the page (web_screen_text.h), open streams are flushed so
// that the page can keep what was written, and the system sleeps on a
// promise that the page resolves with its next keyboard event (Asyncify
// unwinds and rewinds the stack around the wait). The events are turned
// into BIOS keys here (web_keys.h); the page only forwards them. A file
// whose bytes the page has not received yet (the dictionary text, which
// follows the first screen) can be opened at once; a read or write of it
// sleeps the same way until the page has put the bytes in place. The font
// file holds only the first screen's glyphs until the rest has come: keys
// wait for it, and the resident glyphs are then read again. What it asks
// of the page goes through page_link.h.
#include "hosts/web/web_host.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "hosts/shared/screen_pixels.h"
#include "hosts/shared/screen_reader.h"
#include "hosts/web/page_link.h"
#include "hosts/web/web_clipboard.h"
#include "hosts/web/web_keys.h"
#include "hosts/web/web_screen_text.h"
#include "platform/host_link.h"
#include "platform/keyboard.h"
#include "platform/video_memory.h"
#include "screen/font_store.h"
#include "text/text_buffer.h"

namespace hosts {

namespace {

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
    page_paint(reinterpret_cast<const std::uint8_t*>(web.rgba.data()), first, last - first + 1);
    report_screen_text(first, last);
}

// Turns the page's queued events into keys; true when any became one.
bool take_events() {
    bool got_key = false;
    for (;;) {
        WebModifiers mods;
        const PageEvent event = page_take_event(web.key, web.code, mods);
        if (event == PageEvent::none) return got_key;
        if (event == PageEvent::paste) {
            if (take_web_paste()) {
                ++web.keys_pushed;
                got_key = true;
            }
            continue;
        }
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
    if (page_text(tav::modified == 1, tav::TextBuffer, length, moment)) {
        tav::mark_unsaved();
    }
}

void web_wait_for_key() {
    // What the system wrote (a save, the dictionary's learning) reaches the
    // file system before the page looks at it.
    std::fflush(nullptr);
    paint_if_changed();
    tell_text(at_wait);
    page_waiting(web.keys_pushed);
    // Until the whole font has come the screen holds only glyphs of its
    // first part; keys wait for the rest, so that nothing the editor draws
    // for them lacks a glyph.
    if (page_font_pending()) {
        page_wait_for_font();
        tav::reread_resident_glyphs();
        reload_reader_font_of_system();
    }
    while (!take_events()) page_wait_for_event();
}

void web_video_mode_changed(bool graphics) {
    if (graphics) {
        web.ever_painted = false;
        paint_if_changed();
    }
    page_video_mode(graphics);
}

// The keys the system took before it ended count too; streams are flushed
// by the end of the process, after this.
void web_process_ending(int) {
    tell_text(web.quit ? at_quit : at_end);
    page_ending(web.keys_pushed);
}

}  // namespace

void attach_web_host() {
    pc::HostLink link;
    link.wait_for_key = web_wait_for_key;
    link.video_mode_changed = web_video_mode_changed;
    link.process_ending = web_process_ending;
    link.clipboard_written = web_clipboard_written;
    pc::attach_host(link);
    page_hold_late_files();
}

void web_editor_quit() {
    web.quit = true;
}

}  // namespace hosts
