// The clipboard on the real PC: the one a Windows DOS box gives through
// the multiplex interrupt (INT 2Fh, 1700h-1708h), in its OEM text format
// (Shift-JIS on a Japanese system). Where nothing answers 1700h there is
// no clipboard: opening it fails and the editor says so.
#include "platform/clipboard.h"

#include "platform_dos/machine.h"

namespace tav {

namespace {

constexpr std::uint16_t oem_text = 7;  // the clipboard's OEM text format

dos::Registers clipboard_call(dos::Registers r) {
    dos::interrupt<0x2F>(r);
    return r;
}

bool clipboard_present() {
    dos::Registers r;
    r.ax = 0x1700;
    return clipboard_call(r).ax != 0x1700;
}

}  // namespace

bool open_clipboard() {
    if (!clipboard_present()) return false;
    dos::Registers r;
    r.ax = 0x1701;
    return clipboard_call(r).ax != 0;
}

std::uint32_t clipboard_text_size() {
    dos::Registers r;
    r.ax = 0x1704;
    r.dx = oem_text;
    r = clipboard_call(r);
    std::uint32_t size = static_cast<std::uint32_t>(r.dx) << 16 | r.ax;
    return size;
}

bool read_clipboard(std::uint8_t* to) {
    dos::Registers r;
    r.ax = 0x1705;
    r.dx = oem_text;
    r.es = dos::data_segment();
    r.bx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(to));
    return clipboard_call(r).ax != 0;
}

pc::ClipboardRefusal clipboard_refusal() {
    return {};
}

bool write_clipboard(const std::uint8_t* text, std::uint32_t size) {
    dos::Registers empty;
    empty.ax = 0x1702;
    clipboard_call(empty);
    dos::Registers r;
    r.ax = 0x1703;
    r.dx = oem_text;
    r.es = dos::data_segment();
    r.bx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(text));
    r.si = static_cast<std::uint16_t>(size >> 16);
    r.cx = static_cast<std::uint16_t>(size & 0xFFFF);
    return clipboard_call(r).ax != 0;
}

bool close_clipboard() {
    dos::Registers r;
    r.ax = 0x1708;
    return clipboard_call(r).ax != 0;
}

}  // namespace tav
