// Ctrl+C, Ctrl+D and Ctrl+V: whole display lines through a one-line
// clipboard.
#pragma once

#include <array>
#include <cstdint>

namespace tav {

// The clipboard, with its start values: reset_line_commands assigns a
// fresh one.
struct LineCommandsState {
    std::array<std::uint8_t, 80> line_clipboard{};  // last taken display line, then a zero
    std::int16_t clip_length = 0;                   // bytes in line_clipboard; 0: nothing to insert
};
extern LineCommandsState line_commands_state;
inline constexpr auto& line_clipboard = line_commands_state.line_clipboard;
inline constexpr auto& clip_length = line_commands_state.clip_length;

// take_line's flag: the line stays (Ctrl+C) or is cut out (Ctrl+D).
constexpr std::int16_t copy_the_line = 1;
constexpr std::int16_t cut_the_line = 0;
void take_line(std::int16_t copy_only);
void paste_line();
void reset_line_commands();  // empty clipboard, for tests

}  // namespace tav
