// The document in memory and its display lines: TextBuffer with its end
// marker, the character rule, the lazily built LineTable, the cursor in its
// three forms (line and column, byte offset, pixel position), and the few
// operations through which the bytes change, which keep `modified`.
// Drawing the lines is left to screen/; the editing commands (which bytes
// change, the cursor's moves, the re-layout after an edit) to editing/.
#pragma once

#include <array>
#include <cstdint>

#include "text/sjis_codes.h"

namespace tav {

constexpr std::uint16_t text_buffer_size = 16384;  // bytes
constexpr std::uint16_t text_capacity = 16000;     // bytes of document proper
constexpr std::int16_t last_table_line = 1024;     // LineTable describes lines 0..1024
constexpr std::size_t line_table_size = 1026;      // entries, sentinel included

// One column of the LineTable, indexed by display line: the lines are the
// editor's signed 16-bit numbers, and an index is never negative.
template <typename T>
struct LineColumn {
    std::array<T, line_table_size> entries{};
    T& operator[](std::int32_t line) { return entries[static_cast<std::size_t>(line)]; }
    const T& operator[](std::int32_t line) const { return entries[static_cast<std::size_t>(line)]; }
    void fill(T value) { entries.fill(value); }
};

// The document's length, the LineTable and the cursor, with their start
// values: reset_text_state assigns a fresh TextState. TextBuffer itself is
// taken once at start-up and kept.
struct TextState {
    // ---- the document -----------------------------------------------------
    std::uint16_t text_length = 0;  // bytes in use, end marker included (2..16002)
    std::uint16_t modified = 0;     // 1 while the text differs from its file (only the
                                    // operations below set it)

    // ---- LineTable --------------------------------------------------------
    LineColumn<std::uint16_t> line_start;  // byte offset of each display line
    LineColumn<std::uint8_t> line_chars;   // characters, line end included
    std::int16_t line_count = 0;           // display lines laid out so far
    std::int16_t layout_resume_line = 0;   // line update_layout lays out again first
    std::int16_t top_line = 0;             // display line shown on text row 0

    // ---- the cursor -------------------------------------------------------
    std::int16_t cursor_line = 0;     // display line of the cursor
    std::int16_t cursor_column = 0;   // character index within it
    std::uint16_t cursor_offset = 0;  // byte offset of the character at the cursor
    std::int16_t cursor_x = 0;        // pixels from the text area's left edge
    std::int16_t cursor_y = 0;        // pixels from the top of the text rows
};

extern std::uint8_t* TextBuffer;  // 16384 bytes from the heap; document + CR LF
extern TextState text_state;

// The state's members under the names the system uses, bound once: each
// use is a plain access to the member. `modified` is read-only here: the
// operations on the document's bytes below keep it.
inline constexpr auto& text_length = text_state.text_length;
inline constexpr const auto& modified = text_state.modified;
inline constexpr auto& line_start = text_state.line_start;
inline constexpr auto& line_chars = text_state.line_chars;
inline constexpr auto& line_count = text_state.line_count;
inline constexpr auto& layout_resume_line = text_state.layout_resume_line;
inline constexpr auto& top_line = text_state.top_line;
inline constexpr auto& cursor_line = text_state.cursor_line;
inline constexpr auto& cursor_column = text_state.cursor_column;
inline constexpr auto& cursor_offset = text_state.cursor_offset;
inline constexpr auto& cursor_x = text_state.cursor_x;
inline constexpr auto& cursor_y = text_state.cursor_y;

// True when the byte at `offset` opens a double-byte character of the text:
// a lead byte whose pair does not take the end marker's CR. A lead byte
// directly before the end marker is a half-width character. Every walk
// over TextBuffer uses this. (The end marker's CR stands at text_length - 2,
// so a lead byte at text_length - 3 would take it as its trail byte.) Both
// are inline: the row drawing and the cursor walks call them per character.
inline bool pairs_at(std::uint16_t offset) {
    return offset + 3 < text_length && is_lead_byte(TextBuffer[offset]);
}

// Bytes of the character at `offset` of the text: 2 for a double-byte
// character (pairs_at) or a CR LF, 1 for any other byte. The step of every
// walk over the text by characters.
inline std::uint16_t char_bytes(std::uint16_t offset) {
    if (pairs_at(offset)) return 2;
    return TextBuffer[offset] == cr_byte && offset + 1 < text_length &&
                   TextBuffer[offset + 1] == lf_byte
               ? 2
               : 1;
}

struct LaidOutLine {
    std::uint16_t next_start;  // offset at which the next display line begins
    std::uint8_t chars;        // characters of this line
};
LaidOutLine lay_out_line(std::uint16_t start);
// True when a text of `length` bytes at `text`, its end marker CR LF
// included, lays out to at most the display lines LineTable holds (1025):
// only such a text can be edited whole, every byte in the cursor's reach.
bool fits_line_table(const std::uint8_t* text, std::uint16_t length);
void update_layout(std::int16_t through_line);
std::int16_t measure_cursor();  // clamps cursor_column, sets cursor_offset, gives x
void locate_cursor();           // sets cursor_y and cursor_x

// The display line and the character in it of the character at byte offset
// `offset`, searched from display line `from` on, laying out as far as the
// search needs.
struct TextPlace {
    std::int16_t line;
    std::int16_t column;
};
TextPlace place_of_offset(std::uint16_t offset, std::int16_t from);

// ---- the document's bytes ----------------------------------------------------
// Every change of the text goes through these, which keep `modified` and
// the journal of changes (edit_journal.h).

// The `n` bytes at `bytes` (at most text_capacity; they may be TextBuffer's
// own) become the document: the end marker after them, the layout built
// afresh from the first line, which is shown on text row 0, and the cursor
// at the start. `unsaved` says whether the text differs from its file.
// Drawing it is the caller's.
void install_document(const std::uint8_t* bytes, std::uint16_t n, bool unsaved);
// `n` bytes of `s` go in at offset `at`, the rest of the text moving up.
void insert_bytes(std::uint16_t at, const std::uint8_t* s, std::uint16_t n);
// The `n` bytes at offset `at` go, the rest of the text moving down.
void remove_bytes(std::uint16_t at, std::uint16_t n);
void mark_saved();    // the file holds the text now
void mark_unsaved();  // the file does not hold the text (a save that failed, a recovered draft)
// Undo and redo, which change the bytes with the journal paused: `n` bytes
// of room at offset `at` (the rest of the text moving up), which the caller
// fills; and `modified` as the journal finds the text.
void open_gap(std::uint16_t at, std::uint16_t n);
void set_modified(bool unsaved);

void allocate_text_buffer();  // takes TextBuffer from the heap once; ends the process on failure
void reset_text_state();      // text_state to its start values (TextBuffer stays), for tests

}  // namespace tav
