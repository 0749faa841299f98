// The page's paste and copy. The text of a paste event is read here once
// the event is taken; a copy is handed to clipboard.js, which gives it to
// the browser's clipboard.
#include "hosts/web/web_clipboard.h"

#include <array>

#include "hosts/shared/clipboard_text.h"
#include "hosts/web/page_link.h"

namespace hosts {

bool take_web_paste() {
    static std::array<char, paste_keep_limit + 1> text;
    int whole = 0;
    const int kept = page_paste_text(text, whole);
    return paste_from_desktop(text.data(), static_cast<std::size_t>(kept), whole > kept);
}

void web_clipboard_written(const std::uint8_t* text, std::uint32_t size) {
    page_copy_text(desktop_text_of_clipboard(text, size).data());
}

}  // namespace hosts
