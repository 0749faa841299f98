// The clipboard of the emulated PC, as DOS programs reached the desktop's
// through the multiplex interrupt (INT 2Fh, functions 1700h-1708h): one
// text in the OEM text format, here Shift-JIS with CR LF line ends. The
// host fills it from its desktop when the user pastes, and is told when the
// system has written it (HostLink::clipboard_written). A desktop text that
// has no exact Shift-JIS form is held as the reason instead.
#pragma once

#include <cstdint>

namespace pc {

// Bytes of text the clipboard holds; of a longer text only the size is
// kept, which is all a paste needs to refuse it.
constexpr std::uint32_t clipboard_capacity = 16384;

// Bytes of text a paste takes at most: on the emulated PC as many as the
// document holds; the real PC's 64 KB of data leave room for no more than
// this beside the text and the dictionary's group.
#if defined(TAV_DOS)
constexpr std::uint32_t paste_capacity = 512;
#else
constexpr std::uint32_t paste_capacity = 16000;
#endif

// Why the desktop's text is not on the clipboard as Shift-JIS.
enum class ClipboardProblem : std::uint8_t {
    none,
    no_shift_jis_form,  // a character Shift-JIS does not have (`code` is its Unicode)
    binary_byte,        // NUL or a control byte that text does not hold (`code` is the byte)
    not_utf8,           // a byte of the desktop's text that is not UTF-8 (`code` is the byte)
};

struct ClipboardRefusal {
    ClipboardProblem problem = ClipboardProblem::none;
    std::uint32_t code = 0;    // the character or the byte, as the problem says
    std::uint32_t line = 0;    // where it stands in the desktop's text, from 1; 0: not known
    std::uint32_t column = 0;  // in characters, from 1
};

// Host side. `size` bytes of Shift-JIS text; with `size` above
// clipboard_capacity none are read and the clipboard holds nothing but the
// size.
void fill_clipboard(const std::uint8_t* text, std::uint32_t size);
void refuse_clipboard(const ClipboardRefusal& why);
void reset_clipboard();  // empty and closed, for tests

}  // namespace pc

// The system's names for the services, in the order a program calls them.
namespace tav {

bool open_clipboard();                  // 1701h: false when it is open already
std::uint32_t clipboard_text_size();    // 1704h: bytes of text, 0 for none
bool read_clipboard(std::uint8_t* to);  // 1705h: clipboard_text_size() bytes, no zero after them
// The reason a size of 0 has when the desktop's text could not be taken.
pc::ClipboardRefusal clipboard_refusal();
bool write_clipboard(const std::uint8_t* text, std::uint32_t size);  // 1703h: replaces the text
bool close_clipboard();  // 1708h: a text written goes to the desktop now

}  // namespace tav
