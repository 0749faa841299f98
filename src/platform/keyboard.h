// The keyboard of the emulated PC: the BIOS type-ahead buffer, the BIOS
// read (interrupt 0x16 function 0), the DOS flush (function 0x0C) and the
// DOS no-echo console read (function 0x08). Hosts put keys into the buffer;
// when the system waits on an empty buffer the host is asked for more.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"

namespace pc {

constexpr int type_ahead_size = 1024;  // keys the buffer holds

// Host side: false when the buffer is full and the key was dropped.
bool push_key(Key key);
bool type_ahead_empty();
// True while the system waits in the DOS console read: a question or a
// message is on the screen until a key answers it.
bool console_read_waiting();

// System side. Both wait for a key when the buffer is empty.
Key bios_read_key();
// DOS 0x08: the character code; for an extended key 0, and the scan code
// at the next call.
std::uint8_t dos_read_char();
// DOS 0x0C: discards every key not yet read, including the pending second
// half of an extended key.
void dos_flush_keys();

void reset_keyboard();  // empty buffer, for tests

}  // namespace pc

// The system's names for these services: the BIOS read as its scan and
// character codes, the DOS flush, the DOS no-echo read.
namespace tav {

void read_key(std::uint16_t& scan, std::uint16_t& character);
void flush_keys();
std::uint8_t read_console_char();  // no echo

}  // namespace tav
