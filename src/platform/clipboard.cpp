// The emulated PC's clipboard: one Shift-JIS text (or the reason there is
// none), opened and closed around each use as the multiplex interrupt's
// clipboard was. What the system writes reaches the host when it closes
// the clipboard, as Windows published a clipboard at CloseClipboard.
#include "platform/clipboard.h"

#include <array>
#include <cstring>

#include "platform/host_link.h"

namespace pc {

namespace {

struct Clipboard {
    std::array<std::uint8_t, clipboard_capacity> text{};  // the text's bytes, Shift-JIS, CR LF
    std::uint32_t size = 0;      // bytes of text; above capacity: the size alone
    ClipboardRefusal refusal{};  // why there is no text, when there is none
    bool open = false;           // between open_clipboard and close_clipboard
    bool written = false;        // the system wrote it since it opened it
};
Clipboard clipboard;

}  // namespace

void fill_clipboard(const std::uint8_t* text, std::uint32_t size) {
    clipboard.size = size;
    clipboard.refusal = {};
    if (size <= clipboard_capacity) std::memcpy(clipboard.text.data(), text, size);
}

void refuse_clipboard(const ClipboardRefusal& why) {
    clipboard.size = 0;
    clipboard.refusal = why;
}

void reset_clipboard() {
    clipboard = Clipboard{};
}

}  // namespace pc

namespace tav {

bool open_clipboard() {
    if (pc::clipboard.open) return false;
    pc::clipboard.open = true;
    pc::clipboard.written = false;
    return true;
}

std::uint32_t clipboard_text_size() {
    return pc::clipboard.open ? pc::clipboard.size : 0;
}

bool read_clipboard(std::uint8_t* to) {
    if (!pc::clipboard.open || pc::clipboard.size > pc::clipboard_capacity) return false;
    std::memcpy(to, pc::clipboard.text.data(), pc::clipboard.size);
    return true;
}

pc::ClipboardRefusal clipboard_refusal() {
    return pc::clipboard.open ? pc::clipboard.refusal : pc::ClipboardRefusal{};
}

bool write_clipboard(const std::uint8_t* text, std::uint32_t size) {
    if (!pc::clipboard.open || size > pc::clipboard_capacity) return false;
    pc::fill_clipboard(text, size);
    pc::clipboard.written = true;
    return true;
}

bool close_clipboard() {
    if (!pc::clipboard.open) return false;
    pc::clipboard.open = false;
    if (pc::clipboard.written && pc::host().clipboard_written)
        pc::host().clipboard_written(pc::clipboard.text.data(), pc::clipboard.size);
    pc::clipboard.written = false;
    return true;
}

}  // namespace tav
