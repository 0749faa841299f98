// The desktop's clipboard text and the emulated PC's: a paste of UTF-8
// text with any line ends fills the PC's clipboard as Shift-JIS with CR LF
// (or with the reason it cannot), and what the system wrote there goes
// back to the desktop as UTF-8 with LF. Characters are converted as
// tav-edit converts a file's (shift_jis_chars.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/clipboard.h"

namespace hosts {

// UTF-8 bytes of a paste that a host need keep: a longer text is more than
// the clipboard holds once converted (three UTF-8 bytes make at least one
// Shift-JIS byte), whatever it says, after a byte-order mark.
constexpr std::size_t paste_keep_limit = 3 * std::size_t{pc::clipboard_capacity} + 3;

// Bytes the desktop's form of the clipboard's text can take, with a zero:
// every Shift-JIS byte gives at most three UTF-8 bytes.
constexpr std::size_t clipboard_utf8_size = 3 * std::size_t{pc::clipboard_capacity} + 1;

// Fills the PC's clipboard from `size` bytes of the desktop's UTF-8 text;
// `cut_short` when the host kept only the first paste_keep_limit bytes of
// a longer text. LF, CR LF and a lone CR become CR LF; a byte-order mark
// at the start is dropped. A text with a character that has no Shift-JIS
// form, NUL or another control byte that text does not hold, or a byte
// that is not UTF-8, is refused with the first of them.
void fill_clipboard_from_desktop(const char* utf8, std::size_t size, bool cut_short = false);

// fill_clipboard_from_desktop, then the paste key; false when the
// type-ahead buffer had no room for the key.
bool paste_from_desktop(const char* utf8, std::size_t size, bool cut_short = false);

// The clipboard's text as the desktop takes it: UTF-8 with LF line ends (a
// lone CR too), a byte with no character as U+FFFD, into `out` with a zero
// after it (as many whole characters as fit). Gives the bytes written, the
// zero not counted.
std::size_t utf8_of_clipboard_text(const std::uint8_t* sjis, std::uint32_t size,
                                   std::span<char> out);

// utf8_of_clipboard_text into the one buffer the hosts share, which holds
// the whole text (and its zero, just after the view) until the next call.
std::string_view desktop_text_of_clipboard(const std::uint8_t* sjis, std::uint32_t size);

}  // namespace hosts
