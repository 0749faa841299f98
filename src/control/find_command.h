// Ctrl+F and F5: the find prompt on the status row and finding the same
// text again.
#pragma once

#include <array>
#include <cstdint>

#include "input/text_prompt.h"

namespace tav {

// The text looked for last, with its start value: reset_find assigns a
// fresh one.
struct FindState {
    std::array<std::uint8_t, prompt_text_room + 1> find_text{};  // zero-terminated
    std::uint16_t find_length = 0;                               // bytes; 0: nothing looked for yet
};
extern FindState find_state;

// How the find prompt ended: F3 there leaves it and quits as in the key
// loop, so that a host's Esc keys and F3 quit from inside it too.
enum class FindEnd : std::uint8_t { done, quit };

FindEnd find_prompt();  // Ctrl+F
FindEnd find_again();   // F5: the text looked for last, or the prompt when there is none
void reset_find();      // for tests

}  // namespace tav
