// Finding a run of characters in the text.
#pragma once

#include <cstdint>

namespace tav {

constexpr std::uint16_t not_found = 0xFFFF;  // no offset of the text (at most 16001)

// The byte offset of the first place where the `n` bytes at `what` (whole
// Shift-JIS characters, no line end) stand in the document, looked for from
// the character after the one at offset `from` to the end of the text and
// then, once round, from its start through `from`. A place counts only where
// a character of the text begins: a trail byte is never read as a lead byte.
// not_found when the text holds none, or `n` is 0.
std::uint16_t find_in_text(const std::uint8_t* what, std::uint16_t n, std::uint16_t from);

}  // namespace tav
