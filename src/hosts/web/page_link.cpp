// The contract between the program (tav.js and tav.wasm) and the page's
// scripts, whole, in one place. The page creates the program with
// Module.tavHost, its host object (host_object.js); the program calls:
//
//   nextEvent()           a promise resolved when an event is queued
//   awaitFont()           a promise resolved when the late font has come
//   takeEvent()           the next queued event or null: a key
//                         { key, code, shift, ctrl, alt, altGraph,
//                         capsLock, numLock } (KeyboardEvent's values; a
//                         modifier left out is not held) or a paste
//                         { paste: text }
//   paint(rgba, first, count)   pixel lines changed, RGBA, 640 x 200
//   screenRow(row, text), screenCursor(row, column)   the screen as text
//   videoMode(graphics)   the video mode set
//   waiting(keys), ending(keys)   the system waits for a key / the
//                         process ends, with the keys taken since it began
//   text(modified, bytes, moment)   the document's text; 1 when it is to
//                         count as unsaved
//   lateFiles             [{ path, arrived, arrival }] files whose bytes
//                         come after the start
//   lateFont              { arrival, taken } or null: the font file holds
//                         the first screen's glyphs only until `arrival`
//                         resolves (the file then whole); `taken` once the
//                         program has read it again
//
// and window.tavClipboard.copy(text) for a line copied or cut. The page
// calls the program's exports, each with its input in a property of the
// module and its answer in another:
//
//   _tav_file_convert_in()    tavFileInput (bytes) -> tavFileResult
//   _tav_file_convert_out()   tavFileInput, tavFileForm -> tavFileResult
//                             { ok, bytes, form, reason }; a form is
//                             { encoding: 'shift_jis' | 'utf-8',
//                             byteOrderMark, lineEnds: 'crlf' | 'lf',
//                             windowsForms: FileForm::windows_forms }
//   _tav_is_dos_name()        tavName -> 1 for an 8.3 name DOS takes
//   _tav_is_dos_name_char(c)  1 for a character DOS takes in a name
//   _tav_note_document_file() the document's file, as its path names it
//                             now, is what its saves replace
//
// They touch nothing of the system's, so the page may call them while the
// system waits for a key, and before it starts (the last only while it
// waits).
#include "hosts/web/page_link.h"

#include <emscripten.h>

#include <array>
#include <cstring>

#include "control/startup.h"
#include "hosts/shared/host_files.h"
#include "hosts/web/web_files.h"

EM_ASYNC_JS(void, web_next_event, (), { await Module.tavHost.nextEvent(); });
// Gives 0 for no event, 1 for a key, 2 for a paste (PageEvent).
EM_JS(int, web_take_event,
      (char* key, int key_size, char* code, int code_size, bool* shift, bool* ctrl, bool* alt,
       bool* alt_graph, bool* caps_lock, bool* num_lock),
      {
          var event = Module.tavHost.takeEvent();
          if (!event) return 0;
          if (event.paste != null) {
              Module.tavPaste = event.paste;
              return 2;
          }
          stringToUTF8(event.key, key, key_size);
          stringToUTF8(event.code, code, code_size);
          HEAPU8[shift] = event.shift ? 1 : 0;
          HEAPU8[ctrl] = event.ctrl ? 1 : 0;
          HEAPU8[alt] = event.alt ? 1 : 0;
          HEAPU8[alt_graph] = event.altGraph ? 1 : 0;
          HEAPU8[caps_lock] = event.capsLock ? 1 : 0;
          HEAPU8[num_lock] = event.numLock ? 1 : 0;
          return 1;
      });
EM_JS(int, web_paste_text, (char* buffer, int capacity, int* whole), {
    var text = Module.tavPaste || "";
    Module.tavPaste = null;
    HEAP32[whole >> 2] = lengthBytesUTF8(text);
    return stringToUTF8(text, buffer, capacity);
});
EM_JS(void, web_paint, (const std::uint8_t* rgba, int first, int count),
      { Module.tavHost.paint(HEAPU8.subarray(rgba, rgba + 640 * 200 * 4), first, count); });
EM_JS(void, web_screen_row, (int row, const char* text),
      { Module.tavHost.screenRow(row, UTF8ToString(text)); });
EM_JS(void, web_screen_cursor, (int row, int column),
      { Module.tavHost.screenCursor(row, column); });
EM_JS(void, web_video_mode, (int graphics), { Module.tavHost.videoMode(graphics); });
EM_JS(void, web_waiting, (int keys_taken), { Module.tavHost.waiting(keys_taken); });
EM_JS(void, web_ending, (int keys_taken), { Module.tavHost.ending(keys_taken); });
EM_JS(int, web_text, (int modified, const std::uint8_t* text, int length, int moment),
      { return Module.tavHost.text(modified, HEAPU8.subarray(text, text + length), moment); });
EM_JS(void, web_copy_text, (const char* text), {
    if (window.tavClipboard) window.tavClipboard.copy(UTF8ToString(text));
});
// The late files' nodes in the emulated file system get a read and a write
// that, before `arrived`, sleep until `arrival` resolves and then go on as
// usual. The file system's reads and writes are imports that may sleep
// (ASYNCIFY_IMPORTS in Web.cmake). While the page itself reads such a file
// (keeping the storage) it is empty, and a read of nothing never sleeps.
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
EM_JS(int, web_font_pending, (), {
    var font = Module.tavHost.lateFont;
    return font && !font.taken ? 1 : 0;
});
EM_ASYNC_JS(void, web_wait_for_font, (), { await Module.tavHost.awaitFont(); });
EM_JS(int, web_file_input, (std::uint8_t * buffer, int capacity), {
    var bytes = Module.tavFileInput;
    if (bytes.length <= capacity) HEAPU8.set(bytes, buffer);
    return bytes.length;
});
EM_JS(void, web_file_form,
      (bool* shift_jis, bool* byte_order_mark, bool* crlf, std::uint8_t* windows_forms), {
          var form = Module.tavFileForm;
          HEAPU8[shift_jis] = form.encoding == 'shift_jis' ? 1 : 0;
          HEAPU8[byte_order_mark] = form.byteOrderMark ? 1 : 0;
          HEAPU8[crlf] = form.lineEnds == 'crlf' ? 1 : 0;
          HEAPU8[windows_forms] = (form.windowsForms | 0) & 0x3F;
      });
EM_JS(void, web_file_result,
      (int ok, const char* bytes, int size, int shift_jis, int byte_order_mark, int crlf,
       int windows_forms, const char* reason),
      {
          Module.tavFileResult = {
              ok : ok != 0,
              bytes : HEAPU8.slice(bytes, bytes + size),
              form : {
                  encoding : shift_jis ? 'shift_jis' : 'utf-8',
                  byteOrderMark : byte_order_mark != 0,
                  lineEnds : crlf ? 'crlf' : 'lf',
                  windowsForms : windows_forms,
              },
              reason : UTF8ToString(reason),
          };
      });
// Gives the name's length in UTF-8, written only when it fits.
EM_JS(int, web_name_input, (char* buffer, int capacity), {
    var name = Module.tavName || "";
    var length = lengthBytesUTF8(name);
    if (length < capacity) stringToUTF8(name, buffer, capacity);
    return length;
});

namespace hosts {

void page_wait_for_event() {
    web_next_event();
}

PageEvent page_take_event(std::span<char> key, std::span<char> code, WebModifiers& mods) {
    const int kind = web_take_event(key.data(), static_cast<int>(key.size()), code.data(),
                                    static_cast<int>(code.size()), &mods.shift, &mods.ctrl,
                                    &mods.alt, &mods.alt_graph, &mods.caps_lock, &mods.num_lock);
    return kind == 1 ? PageEvent::key : kind == 2 ? PageEvent::paste : PageEvent::none;
}

int page_paste_text(std::span<char> buffer, int& whole) {
    return web_paste_text(buffer.data(), static_cast<int>(buffer.size()), &whole);
}

void page_paint(const std::uint8_t* rgba, int first, int count) {
    web_paint(rgba, first, count);
}

void page_screen_row(int row, const char* text) {
    web_screen_row(row, text);
}

void page_screen_cursor(int row, int column) {
    web_screen_cursor(row, column);
}

void page_video_mode(bool graphics) {
    web_video_mode(graphics ? 1 : 0);
}

void page_waiting(int keys_taken) {
    web_waiting(keys_taken);
}

void page_ending(int keys_taken) {
    web_ending(keys_taken);
}

bool page_text(bool modified, const std::uint8_t* text, int length, int moment) {
    return web_text(modified ? 1 : 0, text, length, moment) == 1;
}

void page_copy_text(const char* text) {
    web_copy_text(text);
}

void page_hold_late_files() {
    web_hold_late_files();
}

bool page_font_pending() {
    return web_font_pending() != 0;
}

void page_wait_for_font() {
    web_wait_for_font();
}

int page_file_input(std::span<std::uint8_t> buffer) {
    return web_file_input(buffer.data(), static_cast<int>(buffer.size()));
}

FileForm page_file_form() {
    bool shift_jis = false;
    bool byte_order_mark = false;
    bool crlf = false;
    std::uint8_t windows_forms = 0;
    web_file_form(&shift_jis, &byte_order_mark, &crlf, &windows_forms);
    FileForm form;
    form.encoding = shift_jis ? Encoding::shift_jis : Encoding::utf8;
    form.byte_order_mark = byte_order_mark;
    form.line_ends = crlf ? LineEnds::crlf : LineEnds::lf;
    form.windows_forms = windows_forms;
    return form;
}

void page_file_answer(bool ok, const std::string& bytes, const FileForm& form,
                      const std::string& reason) {
    web_file_result(ok ? 1 : 0, bytes.data(), static_cast<int>(bytes.size()),
                    form.encoding == Encoding::shift_jis ? 1 : 0, form.byte_order_mark ? 1 : 0,
                    form.line_ends == LineEnds::crlf ? 1 : 0, form.windows_forms, reason.c_str());
}

}  // namespace hosts

extern "C" EMSCRIPTEN_KEEPALIVE void tav_file_convert_in() {
    hosts::convert_page_file_in();
}

extern "C" EMSCRIPTEN_KEEPALIVE void tav_file_convert_out() {
    hosts::convert_page_file_out();
}

extern "C" EMSCRIPTEN_KEEPALIVE void tav_note_document_file() {
    hosts::note_document_file();
}

extern "C" EMSCRIPTEN_KEEPALIVE int tav_is_dos_name() {
    std::array<char, 16> name{};
    const int n = web_name_input(name.data(), static_cast<int>(name.size()));
    // A longer name than fits is no 8.3 name, nor one holding a zero.
    const bool whole = n < static_cast<int>(name.size()) &&
                       std::strlen(name.data()) == static_cast<std::size_t>(n);
    return whole && tav::is_dos_name(name.data()) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int tav_is_dos_name_char(int c) {
    return c >= 0 && c <= 0xFF && !tav::is_bad_name_char(static_cast<std::uint8_t>(c)) ? 1 : 0;
}
