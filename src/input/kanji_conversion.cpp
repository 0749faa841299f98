// scaffolding: replaced by the real implementation
#include "input/kanji_conversion.h"
namespace tav {
std::uint8_t convert_to_kanji() { return 27; }
void learn_candidate(const std::uint8_t*) {}
void write_back_line(std::int32_t) {}
}
