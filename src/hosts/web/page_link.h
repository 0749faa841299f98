// The program's side of its contract with the page (page_link.cpp): every
// call into the page's scripts, and what the page hands the program, as
// C++ procedures for the rest of the web host.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "hosts/shared/text_encoding.h"
#include "hosts/web/web_keys.h"

namespace hosts {

// Sleeps until the page has an event queued.
void page_wait_for_event();

enum class PageEvent : std::uint8_t {
    none,  // no event is queued
    key,   // a keyboard event: its `key`, `code` and modifiers
    paste  // a paste event: its text waits for page_paste_text
};
// Takes the next queued event; a key's `key` and `code` values into the
// buffers (cut to fit, with a zero) and its modifiers into `mods`.
PageEvent page_take_event(std::span<char> key, std::span<char> code, WebModifiers& mods);
// The text of the paste event taken last, as UTF-8 into `buffer` (whole
// characters, then a zero): gives the bytes written, and the bytes of the
// whole text in `whole`. The text is given once.
int page_paste_text(std::span<char> buffer, int& whole);

// Pixel lines `first` to `first + count - 1` of the RGBA picture `rgba`
// (640 x 200) have changed.
void page_paint(const std::uint8_t* rgba, int first, int count);
// Row `row` of the screen as text (UTF-8) changed; the cursor's place in
// the text, -1 for none, ends a report.
void page_screen_row(int row, const char* text);
void page_screen_cursor(int row, int column);
void page_video_mode(bool graphics);
// The system waits for a key, or the process ends; `keys_taken` since the
// program started.
void page_waiting(int keys_taken);
void page_ending(int keys_taken);
// The document's `text` (the bytes a save writes) and `modified`, at
// `moment`; true when the page has the text count as unsaved.
bool page_text(bool modified, const std::uint8_t* text, int length, int moment);
// A line copied or cut, as UTF-8, for the browser's clipboard.
void page_copy_text(const char* text);
// Holds the reads and writes of the page's late files until their bytes
// have come.
void page_hold_late_files();
// True while the font file holds only the glyphs of the first screen and
// the rest of it is on its way; page_wait_for_font sleeps until the file
// holds the whole font.
bool page_font_pending();
void page_wait_for_font();

// The bytes the page gives a file conversion, into `buffer` when they fit;
// gives their number.
int page_file_input(std::span<std::uint8_t> buffer);
// The form the page asks a conversion out for.
FileForm page_file_form();
// A conversion's answer: the bytes and the form, or the reason.
void page_file_answer(bool ok, const std::string& bytes, const FileForm& form,
                      const std::string& reason);

}  // namespace hosts
