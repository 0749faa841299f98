// Finding characters in the document: one walk over the text by characters,
// comparing at each character's start.
#include "editing/text_search.h"

#include <cstring>

#include "text/text_buffer.h"

namespace tav {

std::uint16_t find_in_text(const std::uint8_t* what, std::uint16_t n, std::uint16_t from) {
    if (n == 0) return not_found;
    // The document proper: the end marker's CR LF is no part of it.
    const std::uint16_t end = static_cast<std::uint16_t>(text_length - 2);
    const std::uint8_t first = what[0];
    std::uint16_t first_before = not_found;  // the first place at or before `from`
    for (std::uint16_t at = 0; at + n <= end;
         at = static_cast<std::uint16_t>(at + char_bytes(at))) {
        if (TextBuffer[at] != first || std::memcmp(TextBuffer + at, what, n) != 0) continue;
        if (at > from) return at;
        if (first_before == not_found) first_before = at;
    }
    return first_before;
}

}  // namespace tav
