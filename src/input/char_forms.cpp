// scaffolding: replaced by the real implementation
#include "input/char_forms.h"
namespace tav {
const std::array<std::uint8_t, 89> FullWidthSymbols{};
std::uint16_t to_full_width_char(std::uint8_t c) { return c; }
std::uint16_t to_full_width(std::uint8_t*) { return 0; }
void toggle_kana_form(std::uint8_t*, std::uint16_t) {}
}
