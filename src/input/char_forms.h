// Form conversions of composed text: half-width to full-width, and the
// hiragana/katakana toggle.
#pragma once

#include <array>
#include <cstdint>

namespace tav {

extern const std::array<std::uint8_t, 89> FullWidthSymbols;  // 88 bytes and a zero

std::uint16_t to_full_width_char(std::uint8_t c);
std::uint16_t to_full_width(std::uint8_t* s);  // in place; 35 bytes of room suffice
void toggle_kana_form(std::uint8_t* t, std::uint16_t m);

}  // namespace tav
