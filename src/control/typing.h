// What a key that is not a command does: type_char, the table of the codes
// typed into the text.
#pragma once

#include <cstdint>

namespace tav {

void type_char(std::uint8_t c);

}  // namespace tav
