// The keyboard of the real PC: the BIOS read (INT 16h function 0), the DOS
// no-echo console read (INT 21h 08h) and the DOS flush (INT 21h 0C00h).
// The BIOS keeps the type-ahead buffer; the host side of the emulated
// keyboard has nothing to do here.
//
// Function 0 gives the enhanced keyboard's gray keys (Delete, Insert, the
// arrows, Home, End, Page Up and Down) as the keypad's: character 0 and the
// keypad key's scan code, where function 10h would give character 0E0h.
// So the gray Delete is (0, 53h), as the emulated PC's hosts give it, and
// Ctrl+Z, Ctrl+Y and Ctrl+F are their control codes with the letters' scan
// codes.
#include "platform/keyboard.h"

#include "platform_dos/machine.h"

namespace pc {

Key bios_read_key() {
    dos::Registers r;
    r.ax = 0x0000;
    dos::interrupt<0x16>(r);
    return {static_cast<std::uint8_t>(r.ax & 0xFF), static_cast<std::uint8_t>(r.ax >> 8)};
}

std::uint8_t dos_read_char() {
    dos::Registers r;
    r.ax = 0x0800;
    return static_cast<std::uint8_t>(dos::dos_call(r).ax & 0xFF);
}

void dos_flush_keys() {
    dos::Registers r;
    r.ax = 0x0C00;
    dos::dos_call(r);
}

}  // namespace pc
