// The system's names for the keyboard's services (keyboard.h): the BIOS
// read as its scan and character codes, the DOS flush and the DOS no-echo
// read. Every machine's keyboard gives the pc:: procedures under them.
#include "platform/keyboard.h"

namespace tav {

void read_key(std::uint16_t& scan, std::uint16_t& character) {
    pc::Key key = pc::bios_read_key();
    scan = key.scan;
    character = key.character;
}

void flush_keys() {
    pc::dos_flush_keys();
}

std::uint8_t read_console_char() {
    return pc::dos_read_char();
}

}  // namespace tav
