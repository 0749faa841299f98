// scaffolding: replaced by the real implementation
#include "input/composition.h"
namespace tav {
const std::array<std::uint8_t, romaji_table_size + 1> RomajiTable{};
std::array<std::uint8_t, 40> kana_text{};
std::uint16_t kana_length = 0;
std::uint16_t unit_count = 0;
std::array<std::uint16_t, max_units> unit_start{};
std::array<std::uint8_t, max_units> unit_letter{};
std::array<std::uint8_t, max_entered_keys + 1> pending_romaji{};
std::array<std::uint8_t, max_entered_keys + 1> entered_keys{};
std::array<std::uint8_t, 40> composition_line{};
bool commit_before_letter = false;
RomajiAnswer lookup_romaji(const std::uint8_t*, std::array<std::uint8_t, 5>&) { return RomajiAnswer::no_match; }
void append_unit(const std::uint8_t*, std::uint8_t) {}
void show_composition(const std::uint8_t*) {}
void compose_kana(std::uint8_t) {}
void reset_composition() {}
}
