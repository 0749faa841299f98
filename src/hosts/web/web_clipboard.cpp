// The page's paste and copy. The text of a paste event waits in
// Module.tavPaste from the moment web_take_event took the event until it is
// read here; a copy is handed to clipboard.js, which gives it to the
// browser's clipboard.
#include "hosts/web/web_clipboard.h"

#include <emscripten.h>

#include <array>

#include "hosts/shared/clipboard_text.h"

// The paste's text as UTF-8 into `buffer` (whole characters, then a zero);
// gives the bytes written, and the bytes of the whole text in `whole`.
EM_JS(int, web_paste_text, (char* buffer, int capacity, int* whole), {
    var text = Module.tavPaste || "";
    Module.tavPaste = null;
    HEAP32[whole >> 2] = lengthBytesUTF8(text);
    return stringToUTF8(text, buffer, capacity);
});
EM_JS(void, web_copy_text, (const char* text), {
    if (window.tavClipboard) window.tavClipboard.copy(UTF8ToString(text));
});

namespace hosts {

bool take_web_paste() {
    static std::array<char, paste_keep_limit + 1> text;
    int whole = 0;
    const int kept = web_paste_text(text.data(), static_cast<int>(text.size()), &whole);
    return paste_from_desktop(text.data(), static_cast<std::size_t>(kept), whole > kept);
}

void web_clipboard_written(const std::uint8_t* text, std::uint32_t size) {
    web_copy_text(desktop_text_of_clipboard(text, size).data());
}

}  // namespace hosts
