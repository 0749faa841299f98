// Finding characters in the document: one walk over the text by characters,
// comparing at each character's start, and the cursor's move to the place
// found, scrolling the rows only when it is off them.
#include "editing/text_search.h"

#include <cstring>

#include "screen/cursor_mark.h"
#include "screen/text_rows.h"
#include "text/geometry.h"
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

void move_cursor_to_offset(std::uint16_t offset) {
    hide_cursor_mark();
    const TextPlace place = place_of_offset(offset, 0);
    cursor_line = place.line;
    cursor_column = place.column;
    if (place.line < top_line || place.line >= top_line + text_rows) {
        // Enough lines to know whether the rows below the middle hold text.
        update_layout(static_cast<std::int16_t>(place.line + lines_read_from_top));
        std::int16_t top = static_cast<std::int16_t>(place.line - text_rows / 2);
        const std::int16_t last_top = static_cast<std::int16_t>(line_count - text_rows);
        if (top > last_top) top = last_top;
        if (top < 0) top = 0;
        top_line = top;
        redraw_text(redraw_all);
    }
    show_cursor_mark();
}

}  // namespace tav
