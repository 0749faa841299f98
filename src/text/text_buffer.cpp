// The document in memory and its display lines: TextBuffer and its end
// marker, the character rule, cutting the text into display lines that fit
// the 624-pixel text area (lay_out_line), the lazily built LineTable, and
// the cursor measured from it. Drawing the lines is screen/'s; moving the
// cursor and changing the bytes are the rest of text/'s.
#include "text/text_buffer.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/host_link.h"
#include "screen/geometry.h"

namespace tav {

// ---- the document ---------------------------------------------------------
std::uint8_t* TextBuffer = nullptr;  // 16384 bytes; document from offset 0, then CR LF
std::uint16_t text_length = 0;       // bytes in use, end marker included
std::uint16_t modified = 0;          // 1 after any change of the text since load or save

// ---- LineTable ------------------------------------------------------------
std::array<std::uint16_t, line_table_size> line_start{};  // byte offset of each display line
std::array<std::uint8_t, line_table_size> line_chars{};   // characters per line, line end included
std::int16_t line_count = 0;                              // display lines laid out so far
std::int16_t layout_resume_line = 0;                      // line update_layout lays out again first
std::int16_t top_line = 0;                                // display line on text row 0

// ---- the cursor -----------------------------------------------------------
std::int16_t cursor_line = 0;     // display line
std::int16_t cursor_column = 0;   // characters from the start of the display line
std::uint16_t cursor_offset = 0;  // byte offset of the character at the cursor
std::int16_t cursor_x = 0;        // pixels from the left edge of the text area
std::int16_t cursor_y = 0;        // pixels from the top of the text rows

static_assert(text_capacity + 2 <= text_buffer_size, "the document and its end marker fit");
static_assert(line_table_size == last_table_line + 2, "line 1024 and one sentinel");

namespace {

constexpr std::uint8_t cr = 0x0D;
constexpr std::uint8_t lf = 0x0A;
constexpr std::uint8_t tab = 0x09;
constexpr int right_x = left_x + text_width;                          // 632: right edge of the area
constexpr int last_tab_x = left_x + text_width - full_width_advance;  // 616: a TAB must start below

}  // namespace

bool is_lead_byte(std::uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The end marker's CR stands at text_length - 2, so a lead byte at
// text_length - 3 would take it as its trail byte; such a lead byte is a
// half-width character instead, and the end marker stays a line end.
bool pairs_at(std::uint16_t offset) {
    return offset + 3 < text_length && is_lead_byte(TextBuffer[offset]);
}

LaidOutLine lay_out_line(std::uint16_t start) {
    int x = left_x;
    std::uint16_t p = start;
    std::uint8_t chars = 0;
    while (x < right_x && p < text_length) {
        std::uint8_t b = TextBuffer[p];
        if (pairs_at(p)) {
            x += full_width_advance;
            if (x > right_x) break;
            p = static_cast<std::uint16_t>(p + 2);
        } else if (b == cr) {
            ++chars;
            ++p;
            if (p < text_length && TextBuffer[p] == lf) ++p;
            break;
        } else if (b == tab) {
            x = ((x - left_x) & ~(tab_stop_width - 1)) + left_x + tab_stop_width;
            if (x >= last_tab_x) break;
            ++p;
        } else {
            x += half_width_advance;
            if (x >= right_x) break;
            ++p;
        }
        ++chars;
    }
    return {p, chars};
}

void update_layout(std::int16_t through_line) {
    if (layout_resume_line >= through_line) return;
    std::int16_t i = layout_resume_line;
    std::uint16_t s = line_start[i];
    while (i <= through_line) {
        line_start[i] = s;
        LaidOutLine line = lay_out_line(s);
        s = line.next_start;
        line_chars[i] = line.chars;
        layout_resume_line = i;
        line_count = static_cast<std::int16_t>(i + 1);
        if (s >= text_length) {
            line_chars[i] = static_cast<std::uint8_t>(line.chars + 1);
            line_start[i + 1] = s;
            line_chars[i + 1] = 0;
            return;
        }
        if (i == last_table_line) return;
        ++i;
    }
}

std::int16_t measure_cursor() {
    cursor_offset = line_start[cursor_line];
    std::int16_t n = line_chars[cursor_line];
    std::int16_t x = 0;
    for (std::int16_t i = 0; i < n; ++i) {
        // The end marker's LF is never reached: the CR before it ends the
        // walk. This guards a table whose last line has no sentinel.
        if (cursor_offset >= text_length) break;
        std::uint8_t b = TextBuffer[cursor_offset];
        if (b == cr) {
            cursor_column = i;
            return x;
        }
        if (i == cursor_column) return x;
        if (pairs_at(cursor_offset)) {
            x = static_cast<std::int16_t>(x + full_width_advance);
            cursor_offset = static_cast<std::uint16_t>(cursor_offset + 2);
        } else if (b == tab) {
            x = static_cast<std::int16_t>((x / tab_stop_width + 1) * tab_stop_width);
            ++cursor_offset;
        } else {
            x = static_cast<std::int16_t>(x + half_width_advance);
            ++cursor_offset;
        }
    }
    cursor_column = n;
    return x;
}

void locate_cursor() {
    cursor_y = static_cast<std::int16_t>((cursor_line - top_line) * row_height);
    cursor_x = measure_cursor();
}

void allocate_text_buffer() {
    if (TextBuffer != nullptr) return;
    TextBuffer = static_cast<std::uint8_t*>(std::malloc(text_buffer_size));
    if (TextBuffer == nullptr) {
        pc::console_printf("ERROR --- cannnot allocate 16KB \n");
        pc::end_process(0);
    }
}

void reset_text_state() {
    text_length = 0;
    modified = 0;
    line_start.fill(0);
    line_chars.fill(0);
    line_count = 0;
    layout_resume_line = 0;
    top_line = 0;
    cursor_line = 0;
    cursor_column = 0;
    cursor_offset = 0;
    cursor_x = 0;
    cursor_y = 0;
}

}  // namespace tav
