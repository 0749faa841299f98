// The desktop's clipboard (platform/clipboard.h) in the editor: the paste
// key inserts its text at the cursor, and a line taken by Ctrl+C or
// Ctrl+D is put on it.
#pragma once

#include <cstdint>

namespace tav {

// The paste key: the clipboard's text inserted at the cursor as one
// insertion, or, when it cannot be pasted as it is, a status-row message
// that names the first character in the way (or the capacity message).
void paste_clipboard();
// Puts `length` bytes of the document on the clipboard; an empty range
// leaves it as it was.
void copy_to_clipboard(const std::uint8_t* bytes, std::int16_t length);

}  // namespace tav
