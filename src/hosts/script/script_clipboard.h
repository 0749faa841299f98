// The script host's clipboard: the UTF-8 file TAV_CLIPBOARD names, read at
// each paste key of the script and written by each copy.
#pragma once

#include <cstdint>

namespace hosts {

// Fills the PC's clipboard from the file (empty when TAV_CLIPBOARD is not
// set or the file is missing) and delivers the paste key.
void paste_clipboard_file();
// The clipboard_written hook: the system's text into the file, as UTF-8
// with LF line ends.
void write_clipboard_file(const std::uint8_t* text, std::uint32_t size);

}  // namespace hosts
