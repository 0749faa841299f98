// The start position: parsing its argument, and moving the cursor to that
// line and column of the text in TextBuffer when the editor first waits for
// a key. Lines here are the file's, ended by CR LF or a lone CR, not the
// display lines they wrap into; columns are characters.
#include "tav_edit/start_position.h"

#include "screen/cursor_mark.h"
#include "screen/text_rows.h"
#include "text/geometry.h"
#include "text/text_buffer.h"

namespace tav_edit {

namespace {

constexpr std::int32_t largest_number = 1000000;  // more than any text has lines or columns

// Digits from `p` into `value` (capped at largest_number); the first byte
// after them, or nullptr when there is no digit.
const char* read_number(const char* p, std::int32_t& value) {
    if (*p < '0' || *p > '9') return nullptr;
    value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > largest_number) value = largest_number;
    }
    return p;
}

bool ends_line(std::uint16_t offset) {
    return tav::TextBuffer[offset] == tav::cr_byte;
}

}  // namespace

bool parse_start_position(const char* argument, StartPosition& start) {
    if (argument[0] != '+') return false;
    StartPosition parsed;
    parsed.given = true;
    if (argument[1] == '\0') {
        start = parsed;  // the last line
        return true;
    }
    const char* p = read_number(argument + 1, parsed.line);
    if (p == nullptr) return false;
    if (*p == ':') {
        p = read_number(p + 1, parsed.column);
        if (p == nullptr) return false;
    }
    if (*p != '\0') return false;
    // +0 is the first line, as the first column is 1 and column 0 too.
    if (parsed.line == 0) parsed.line = 1;
    if (parsed.column == 0) parsed.column = 1;
    start = parsed;
    return true;
}

void move_to_start_position(const StartPosition& start) {
    if (!start.given) return;
    // The document proper ends before the end marker's CR LF.
    const std::uint16_t end = static_cast<std::uint16_t>(tav::text_length - 2);

    // The start of the asked line, or of the last one: a line end at the
    // very end of the text opens no further line of the file.
    std::uint16_t line_begin = 0;
    std::int32_t line = 1;
    for (std::uint16_t o = 0; o < end && line != start.line;) {
        bool line_end = ends_line(o);
        o = static_cast<std::uint16_t>(o + tav::char_bytes(o));
        if (line_end && o < end) {
            line_begin = o;
            ++line;
        }
    }
    std::uint16_t offset = line_begin;
    for (std::int32_t column = 1; column < start.column && offset < end && !ends_line(offset);
         ++column)
        offset = static_cast<std::uint16_t>(offset + tav::char_bytes(offset));

    // The display line that holds the offset, and the character in it; the
    // whole text laid out, for the rows below it.
    tav::update_layout(tav::last_table_line);
    const tav::TextPlace place = tav::place_of_offset(offset, 0);
    const std::int16_t display_line = place.line;
    const std::int16_t column = place.column;

    // Shown near the middle of the rows, unless that would leave rows
    // empty below the text's end or the line is on the first screen.
    tav::hide_cursor_mark();
    tav::cursor_line = display_line;
    tav::cursor_column = column;
    std::int16_t top = static_cast<std::int16_t>(display_line - tav::text_rows / 2);
    std::int16_t last_top = static_cast<std::int16_t>(tav::line_count - tav::text_rows);
    if (top > last_top) top = last_top;
    if (top < 0 || display_line < tav::text_rows) top = 0;
    tav::top_line = top;
    tav::redraw_text(tav::redraw_all);
    tav::show_cursor_mark();
}

}  // namespace tav_edit
