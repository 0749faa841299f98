// scaffolding: replaced by the real implementation
#include "platform/keyboard.h"
namespace pc {
bool push_key(Key) { return false; }
bool type_ahead_empty() { return true; }
Key bios_read_key() { return {}; }
std::uint8_t dos_read_char() { return 0; }
void dos_flush_keys() {}
void reset_keyboard() {}
}
