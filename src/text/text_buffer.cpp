// The document in memory and its display lines: TextBuffer and its end
// marker, the character rule, cutting the text into display lines that fit
// the 624-pixel text area (lay_out_line), the lazily built LineTable, the
// cursor measured from it, and installing, inserting and removing bytes,
// which keep `modified`. Drawing the lines is screen/'s; the editing
// commands and the re-layout after an edit are editing/'s.
#include "text/text_buffer.h"

#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/process.h"
#include "text/edit_journal.h"
#include "text/geometry.h"

namespace tav {

std::uint8_t* TextBuffer = nullptr;  // 16384 bytes; document from offset 0, then CR LF
TextState text_state;                // text_length, LineTable and cursor (text_buffer.h)

static_assert(text_capacity + 2 <= text_buffer_size, "the document and its end marker fit");
static_assert(line_table_size == last_table_line + 2, "line 1024 and one sentinel");

namespace {

constexpr int right_x = left_x + text_width;                          // 632: right edge of the area
constexpr int last_tab_x = left_x + text_width - full_width_advance;  // 616: a TAB must start below

// What lay_out_line does with a byte, by its value. A lead byte too close
// to the end marker (see pairs_at) is a half-width character all the same.
enum ByteKind : std::uint8_t { half_width_kind, lead_kind, cr_kind, tab_kind };
constexpr std::array<ByteKind, 256> make_byte_kinds() {
    std::array<ByteKind, 256> kinds{};
    for (std::size_t b = 0; b < kinds.size(); ++b) {
        if (is_lead_byte(static_cast<std::uint8_t>(b))) kinds[b] = lead_kind;
    }
    kinds[cr_byte] = cr_kind;
    kinds[tab_byte] = tab_kind;
    return kinds;
}
constexpr std::array<ByteKind, 256> byte_kinds = make_byte_kinds();

// The machine's word, and whether the word at `p` holds only bytes below
// 0x80 other than CR and TAB (each of them a half-width character).
using Word = std::size_t;
constexpr Word every_byte(std::uint8_t b) {
    return static_cast<Word>(~Word{0} / 0xFF) * b;
}
inline bool plain_letters(const std::uint8_t* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    // A byte of w ^ every_byte(c) is zero where w holds c.
    const auto has_zero = [](Word v) { return (v - every_byte(1)) & ~v & every_byte(0x80); };
    return ((w & every_byte(0x80)) | has_zero(w ^ every_byte(cr_byte)) |
            has_zero(w ^ every_byte(tab_byte))) == 0;
}

// The display line of `text` (`length` bytes, end marker included) that
// starts at `start`.
inline LaidOutLine lay_out_line_of(const std::uint8_t* const text, const int length,
                                   std::uint16_t start) {
    // The walk runs for every character of every line laid out (an edit
    // lays out the thirteen lines around the screen again), so runs of
    // half-width and of double-byte characters go through tight loops,
    // with the buffer and its length held in locals.
    const int pair_limit = length - 3;  // pairs_at: a lead byte pairs below this offset
    int x = left_x;
    int p = start;
    int chars = 0;
    while (x < right_x && p < length) {
        const ByteKind kind = byte_kinds[text[p]];
        if (kind == half_width_kind || (kind == lead_kind && p >= pair_limit)) {
            // Every half-width character of the run that still fits: one
            // fits while it starts at x <= 616.
            const int fit = (right_x - half_width_advance - x) / half_width_advance;
            if (fit == 0) break;
            const int end = p + fit < length ? p + fit : length;
            int q = p + 1;
            // A word at a time while none of its bytes is a CR, a TAB or
            // one with the top bit set (lead bytes among them), then byte
            // by byte.
            while (q + static_cast<int>(sizeof(Word)) <= end && plain_letters(text + q))
                q += static_cast<int>(sizeof(Word));
            while (q < end && byte_kinds[text[q]] == half_width_kind) ++q;
            chars += q - p;
            x += (q - p) * half_width_advance;
            p = q;
        } else if (kind == lead_kind) {
            // Every double-byte character of the run that still fits: one
            // fits while it ends at x <= 632.
            const int fit = (right_x - x) / full_width_advance;
            if (fit == 0) break;
            int n = 1;
            int q = p + 2;
            while (n < fit && q < pair_limit && byte_kinds[text[q]] == lead_kind) {
                q += 2;
                ++n;
            }
            chars += n;
            x += n * full_width_advance;
            p = q;
        } else if (kind == cr_kind) {
            ++chars;
            ++p;
            if (p < length && text[p] == lf_byte) ++p;
            break;
        } else {
            x = ((x - left_x) & ~(tab_stop_width - 1)) + left_x + tab_stop_width;
            if (x >= last_tab_x) break;
            ++p;
            ++chars;
        }
    }
    return {static_cast<std::uint16_t>(p), static_cast<std::uint8_t>(chars)};
}

}  // namespace

LaidOutLine lay_out_line(std::uint16_t start) {
    return lay_out_line_of(TextBuffer, text_length, start);
}

bool fits_line_table(const std::uint8_t* text, std::uint16_t length) {
    std::uint16_t p = 0;
    for (std::int32_t line = 0; line <= last_table_line; ++line) {
        p = lay_out_line_of(text, length, p).next_start;
        if (p >= length) return true;
    }
    return false;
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
        if (b == cr_byte) {
            cursor_column = i;
            return x;
        }
        if (i == cursor_column) return x;
        if (pairs_at(cursor_offset)) {
            x = static_cast<std::int16_t>(x + full_width_advance);
            cursor_offset = static_cast<std::uint16_t>(cursor_offset + 2);
        } else if (b == tab_byte) {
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

TextPlace place_of_offset(std::uint16_t offset, std::int16_t from) {
    std::int16_t line = from;
    for (;;) {
        if (line + 1 > layout_resume_line) update_layout(static_cast<std::int16_t>(line + 1));
        if (line + 1 >= line_count || line_start[line + 1] > offset) break;
        ++line;
    }
    std::int16_t column = 0;
    for (std::uint16_t p = line_start[line]; p < offset && p < text_length; ++column) {
        p = static_cast<std::uint16_t>(p + char_bytes(p));
    }
    return {line, column};
}

void locate_cursor() {
    cursor_y = static_cast<std::int16_t>((cursor_line - top_line) * row_height);
    cursor_x = measure_cursor();
}

void install_document(const std::uint8_t* bytes, std::uint16_t n, bool unsaved) {
    if (bytes != TextBuffer) std::memmove(TextBuffer, bytes, n);
    TextBuffer[n] = cr_byte;
    TextBuffer[n + 1] = lf_byte;
    text_length = static_cast<std::uint16_t>(n + 2);
    line_start[0] = 0;
    line_count = 0;
    layout_resume_line = 0;
    top_line = 0;
    update_layout(last_table_line);
    cursor_line = 0;
    cursor_column = 0;
    locate_cursor();
    text_state.modified = unsaved ? 1 : 0;
    clear_journal(unsaved);
}

void insert_bytes(std::uint16_t at, const std::uint8_t* s, std::uint16_t n) {
    journal_insertion(at, s, n);
    std::memmove(TextBuffer + at + n, TextBuffer + at, std::size_t{text_length} - at);
    std::memcpy(TextBuffer + at, s, n);
    text_length = static_cast<std::uint16_t>(text_length + n);
    text_state.modified = 1;
}

void remove_bytes(std::uint16_t at, std::uint16_t n) {
    journal_removal(at, TextBuffer + at, n);
    std::memmove(TextBuffer + at, TextBuffer + at + n, std::size_t{text_length} - at - n);
    text_length = static_cast<std::uint16_t>(text_length - n);
    text_state.modified = 1;
}

void open_gap(std::uint16_t at, std::uint16_t n) {
    std::memmove(TextBuffer + at + n, TextBuffer + at, std::size_t{text_length} - at);
    text_length = static_cast<std::uint16_t>(text_length + n);
}

void mark_saved() {
    text_state.modified = 0;
    journal_saved();
}

void mark_unsaved() {
    text_state.modified = 1;
    journal_unsaved();
}

void set_modified(bool unsaved) {
    text_state.modified = unsaved ? 1 : 0;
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
    text_state = {};
}

}  // namespace tav
