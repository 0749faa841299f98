// scaffolding: replaced by the real implementation
#include "text/line_commands.h"
namespace tav {
std::array<std::uint8_t, 80> line_clipboard{};
std::int16_t clip_length = 0;
void take_line(std::int16_t) {}
void paste_line() {}
void reset_line_commands() {}
}
