// The page's clipboard for the web host: a paste event's text (clipboard.js)
// onto the emulated PC's clipboard, and the system's copies to the
// browser's clipboard.
#pragma once

#include <cstdint>

namespace hosts {

// The paste event page_take_event reported: the clipboard filled with its
// text and the paste key delivered; false when the key found no room.
bool take_web_paste();

// The clipboard_written hook.
void web_clipboard_written(const std::uint8_t* text, std::uint32_t size);

}  // namespace hosts
