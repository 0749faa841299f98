// scaffolding: replaced by the real implementation
#include "control/key_loop.h"
namespace tav {
std::uint16_t kana_mode = 1;
std::uint16_t learning = 1;
void key_loop() {}
void read_key(std::uint16_t& s, std::uint16_t& c) { s = 0; c = 0; }
void flush_keys() {}
std::uint8_t read_console_char() { return 0; }
void show_help() {}
void show_text_size() {}
void reset_key_loop_state() {}
}
