// The editor's main loop: the command table, the prompts, the help screen
// and the mode switches.
#pragma once

#include <cstdint>

namespace tav {

// The key loop's switch, with its start value: reset_key_loop_state
// assigns a fresh one.
struct KeyLoopState {
    std::uint16_t kana_mode = 1;  // 1: typed ASCII goes to the composition (F10)
};
extern KeyLoopState key_loop_state;
inline constexpr auto& kana_mode = key_loop_state.kana_mode;

void key_loop();
void reset_key_loop_state();  // kana_mode to its start value, for tests

// The help screen's last line, which differs between the two builds.
extern const char* const version_line;

}  // namespace tav
