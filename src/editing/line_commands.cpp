// Ctrl+C, Ctrl+D and Ctrl+V: copying the cursor's display line into a
// one-line clipboard (and onto the desktop's), deleting it, and inserting
// the one-line clipboard at the start of the cursor's display line. The range is found with the
// cursor commands; the insertion is insert_text's.
#include "editing/line_commands.h"

#include <cassert>
#include <cstring>

#include "editing/cursor_movement.h"
#include "editing/desktop_clipboard.h"
#include "editing/insert_delete.h"
#include "screen/cursor_mark.h"
#include "screen/text_rows.h"
#include "text/geometry.h"
#include "text/text_buffer.h"

namespace tav {

LineCommandsState line_commands_state;  // line_clipboard, clip_length (line_commands.h)

namespace {

// A display line holds at most 79 bytes (77 half-width characters and
// CR LF), so a taken line and its zero always fit.
constexpr std::int16_t max_clip = static_cast<std::int16_t>(line_clipboard.size() - 1);

// Removes the bytes start..end that the cursor's display line held, the
// cursor at its column 0, and redraws from there.
void delete_taken_line(std::uint16_t start, std::uint16_t end) {
    const std::int16_t line = cursor_line;
    const std::uint16_t n = static_cast<std::uint16_t>(end - start);
    remove_bytes(start, n);
    // What moves up to the line's start may fit at the end of the line
    // before it (a wrapped line, one ended by a TAB that did not fit), so
    // that line is laid out again too, and the cursor follows the text
    // that moved up.
    bool previous_changed = false;
    if (line > 0) {
        const LaidOutLine previous = lay_out_line(line_start[line - 1]);
        previous_changed = previous.next_start != start || previous.chars != line_chars[line - 1];
        layout_resume_line = line - 1 < top_line ? static_cast<std::int16_t>(line - 1) : top_line;
    } else {
        layout_resume_line = top_line;
    }
    update_layout(static_cast<std::int16_t>(top_line + lines_read_from_top));
    if (previous_changed && start < line_start[line]) {
        // The character that followed the deleted line now ends the line
        // before; the cursor goes onto it.
        std::int16_t column = 0;
        for (std::uint16_t p = line_start[line - 1]; p < start; ++column) {
            p = static_cast<std::uint16_t>(p + char_bytes(p));
        }
        cursor_line = static_cast<std::int16_t>(line - 1);
        cursor_column = column;
        if (cursor_line < top_line) {
            top_line = cursor_line;
            redraw_text(redraw_all);
            return;
        }
    }
    redraw_text(line > 0 ? redraw_from_previous : redraw_from_cursor);
}

}  // namespace

void take_line(std::int16_t copy_only) {
    line_end();
    cursor_right();
    const std::uint16_t end = cursor_offset;
    hide_cursor_mark();
    step_left();
    show_cursor_mark();
    line_home();
    const std::uint16_t start = cursor_offset;

    std::int16_t length = end > start ? static_cast<std::int16_t>(end - start) : 0;
    assert(length <= max_clip);
    if (length > max_clip) length = max_clip;
    clip_length = length;
    std::memcpy(line_clipboard.data(), TextBuffer + start, static_cast<std::size_t>(length));
    line_clipboard[static_cast<std::size_t>(length)] = 0;
    copy_to_clipboard(line_clipboard.data(), length);

    if (copy_only == 1 || length == 0) return;
    delete_taken_line(start, static_cast<std::uint16_t>(start + length));
}

void paste_line() {
    if (clip_length == 0) return;
    line_home();
    insert_text(line_clipboard.data());
}

void reset_line_commands() {
    line_commands_state = {};
}

}  // namespace tav
