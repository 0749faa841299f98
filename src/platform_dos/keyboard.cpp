// The keyboard of the real PC: the BIOS read (INT 16h function 0), the DOS
// no-echo console read (INT 21h 08h) and the DOS flush (INT 21h 0C00h).
// The BIOS keeps the type-ahead buffer; the host side of the emulated
// keyboard has nothing to do here.
//
// Function 0 gives the enhanced keyboard's gray keys (Delete, Insert, the
// arrows, Home, End, Page Up and Down) as the keypad's: character 0 and the
// keypad key's scan code, where function 10h gives character 0E0h. A BIOS
// or keyboard driver that hands on the 0E0h is folded the same way here,
// so that the gray Delete is (0, 53h) as the emulated PC's hosts give it.
// An 0E0h typed as a character (Alt and the keypad's digits) comes with
// scan code 0 and stays.
#include "platform/keyboard.h"

#include "platform_dos/machine.h"

namespace pc {

namespace {
constexpr std::uint8_t gray_prefix = 0xE0;
}  // namespace

Key bios_read_key() {
    dos::Registers r;
    r.ax = 0x0000;
    dos::interrupt<0x16>(r);
    const auto scan = static_cast<std::uint8_t>(r.ax >> 8);
    auto character = static_cast<std::uint8_t>(r.ax & 0xFF);
    if (character == gray_prefix && scan != 0) character = 0;
    return {character, scan};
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
