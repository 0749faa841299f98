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

// The composition state, with its start values: reset_composition assigns
// a fresh one. The text holds what the 38-byte limit lets through: 37 bytes
// at most before a key, which can make 36 bytes of kana and a pending f into
// 40 (ふぁ), plus the terminating zero.
struct CompositionState {
    std::array<std::uint8_t, 41> kana_text{};           // converted text, zero-terminated, bytes
    std::uint16_t kana_length = 0;                      // bytes in kana_text
    std::uint16_t unit_count = 0;                       // units in kana_text
    std::array<std::uint16_t, max_units> unit_start{};  // byte offset in kana_text of each unit
    std::array<std::uint8_t, max_units> unit_letter{};  // first romaji typed for each unit
    std::array<std::uint8_t, max_entered_keys + 1> pending_romaji{};  // typed, not converted yet
    std::array<std::uint8_t, max_entered_keys + 1> entered_keys{};    // every key, for F8 and F9
    std::array<std::uint8_t, 41> composition_line{};  // kana_text + pending_romaji, as shown
    bool commit_before_letter = false;                // a letter first commits what is shown
};
extern CompositionState composition_state;
inline constexpr auto& kana_text = composition_state.kana_text;
inline constexpr auto& kana_length = composition_state.kana_length;
inline constexpr auto& unit_count = composition_state.unit_count;
inline constexpr auto& unit_start = composition_state.unit_start;
inline constexpr auto& unit_letter = composition_state.unit_letter;
inline constexpr auto& pending_romaji = composition_state.pending_romaji;
inline constexpr auto& entered_keys = composition_state.entered_keys;
inline constexpr auto& composition_line = composition_state.composition_line;
inline constexpr auto& commit_before_letter = composition_state.commit_before_letter;

enum class RomajiAnswer { match, prefix, no_match };
// kana receives the kana of a match (zero-terminated, at most 4 bytes).
RomajiAnswer lookup_romaji(const std::uint8_t* pending, std::array<std::uint8_t, 5>& kana);
void append_unit(const std::uint8_t* text, std::uint8_t letter);
// Shows text on the status row followed by the mark "＿" (after the active
// prompt's label and text, if any); an empty text outside a prompt blanks
// the row.
void show_composition(const std::uint8_t* text);
// Where committed kana, keys and candidates go: the active prompt's text
// (text_prompt.h), or the document at the cursor through insert_text.
void commit_composed(const std::uint8_t* s);
// The number of bytes of s (`length` bytes), at most `room`, that hold
// whole characters: a lead byte counts with the byte after it.
std::size_t whole_characters(const std::uint8_t* s, std::size_t length, std::size_t room);
void compose_kana(std::uint8_t c);
void reset_composition();  // for tests

}  // namespace tav
