// The editor's main loop: the command table, the prompts, the help screen,
// the mode switches and the keyboard primitives the other parts use.
#pragma once

#include <cstdint>

namespace tav {

extern std::uint16_t kana_mode;  // 1: typed ASCII goes to the composition
extern std::uint16_t learning;   // 1: conversions are written back to JISYO.DIC

void key_loop();
void read_key(std::uint16_t& scan, std::uint16_t& character);
void flush_keys();
std::uint8_t read_console_char();  // no echo
void show_help();
void show_text_size();
void reset_key_loop_state();  // for tests

// The help screen's last line, which differs between the two builds.
extern const char* const version_line;

}  // namespace tav
