// Ctrl+C, Ctrl+D and Ctrl+V: whole display lines through a one-line
// clipboard.
#pragma once

#include <array>
#include <cstdint>

namespace tav {

extern std::array<std::uint8_t, 80> line_clipboard;  // last taken line, zero-terminated
extern std::int16_t clip_length;                     // bytes in it, 0 when empty

// take_line's flag: the line stays (Ctrl+C) or is cut out (Ctrl+D).
constexpr std::int16_t copy_the_line = 1;
constexpr std::int16_t cut_the_line = 0;
void take_line(std::int16_t copy_only);
void paste_line();
void reset_line_commands();  // empty clipboard, for tests

}  // namespace tav
