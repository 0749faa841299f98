// Romaji-to-kana composition on the status row: the romaji table, the
// composition state and its nested key loop.
#pragma once

#include <array>
#include <cstdint>

namespace tav {

constexpr std::size_t romaji_table_size = 1456;
extern const std::array<std::uint8_t, romaji_table_size + 1> RomajiTable;  // with a final zero

constexpr std::size_t max_units = 41;         // units, with the end entry
constexpr std::size_t max_entered_keys = 56;  // every key the 38-byte limit lets in

extern std::array<std::uint8_t, 40> kana_text;           // converted text, zero-terminated
extern std::uint16_t kana_length;                        // bytes in kana_text
extern std::uint16_t unit_count;                         // units in kana_text
extern std::array<std::uint16_t, max_units> unit_start;  // byte offset of each unit
extern std::array<std::uint8_t, max_units> unit_letter;  // first romaji letter of each unit
extern std::array<std::uint8_t, max_entered_keys + 1> pending_romaji;  // typed, not yet converted
extern std::array<std::uint8_t, max_entered_keys + 1>
    entered_keys;                                      // every key of this composition
extern std::array<std::uint8_t, 40> composition_line;  // kana_text + pending_romaji
extern bool commit_before_letter;

enum class RomajiAnswer { match, prefix, no_match };
// kana receives the kana of a match (zero-terminated, at most 4 bytes).
RomajiAnswer lookup_romaji(const std::uint8_t* pending, std::array<std::uint8_t, 5>& kana);
void append_unit(const std::uint8_t* text, std::uint8_t letter);
void show_composition(const std::uint8_t* text);
void compose_kana(std::uint8_t c);
void reset_composition();  // for tests

}  // namespace tav
