// The editor's main loop: the command table, the prompts, the help screen
// and the mode switches.
#pragma once

#include <cstdint>

namespace tav {

extern std::uint16_t kana_mode;  // 1: typed ASCII goes to the composition

void key_loop();
void show_help();
void show_text_size();
void reset_key_loop_state();  // kana_mode to its start value, for tests

// The help screen's last line, which differs between the two builds.
extern const char* const version_line;

}  // namespace tav
