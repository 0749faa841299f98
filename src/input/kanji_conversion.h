// Kana-to-kanji conversion of the composed text, with okurigana, and
// learning: the committed candidate moves to the front of its line.
#pragma once

#include <cstdint>

namespace tav {

extern std::uint16_t& learning;  // 1: conversions are written back to JISYO.DIC (F4)

std::uint8_t convert_to_kanji();  // gives the character code of the ending key
void learn_candidate(const std::uint8_t* c);
void reset_conversion();  // learning and one conversion's state to their start, for tests
// The text a conversion shows (a candidate with the rest of the
// composition, or the kana), zero-terminated; for benchmarks and tests.
const std::uint8_t* shown_conversion();

}  // namespace tav
