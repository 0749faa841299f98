// The terminal's clipboard: bracketed paste (the terminal marks a paste
// with ESC [ 200 ~ and ESC [ 201 ~, so that its text is never taken for
// keys) and OSC 52, by which a program puts text on the terminal's
// clipboard.
#pragma once

#include <cstdint>
#include <span>

#include "hosts/shared/clipboard_text.h"

namespace hosts {

// Asks the terminal to mark its pastes, and to stop.
constexpr char bracketed_paste_on[] = "\033[?2004h";
constexpr char bracketed_paste_off[] = "\033[?2004l";

// In the host's input, where the paste key goes (not a code wgetch gives).
constexpr int paste_in_input = -2;

// The length of the mark of a paste's start when `codes` end with it, else 0.
std::size_t paste_start_at_end(std::span<const int> codes);
// True when `codes` end with the mark of a paste's end.
bool paste_end_at_end(std::span<const int> codes);

// The codes of a paste after its start mark, one at a time: true when an
// end mark has come. The paste then ends (end_paste: the clipboard is
// filled with the text before the mark, as much as a paste can use), or,
// when more codes came with the mark, the mark was text of the paste and
// it goes on (resume_paste, which keeps the mark as text). Codes of keys that curses recognised in
// the text are not text and are dropped.
void begin_paste();
bool paste_goes_on();
bool take_paste_code(int code);
void end_paste();
void resume_paste();

// Bytes an OSC 52 string of the clipboard's text can take.
constexpr std::size_t osc52_size = 8 + (clipboard_utf8_size + 2) / 3 * 4;

// The OSC 52 string that puts the system's text (Shift-JIS, CR LF) on the
// terminal's clipboard as UTF-8 with LF, into `out`; gives its length, 0
// when it does not fit.
std::size_t osc52_copy(const std::uint8_t* text, std::uint32_t size, std::span<char> out);

}  // namespace hosts
