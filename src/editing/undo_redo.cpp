// Undo and redo through the editing commands' own insertion and deletion,
// so that the layout and the rows are brought up to date as after any
// change: the cursor goes to where the step changed the text (the screen
// showing it), the bytes go out or come back from the journal, and the
// cursor ends where it stood before the step (undo) or after it (redo).
// `modified` follows the journal: the text it reaches is the file's or not.
#include "editing/undo_redo.h"

#include <cstdint>

#include "editing/insert_delete.h"
#include "screen/cursor_mark.h"
#include "screen/row_drawing.h"
#include "screen/text_rows.h"
#include "text/edit_journal.h"
#include "text/geometry.h"
#include "text/text_buffer.h"

namespace tav {

namespace {

// "これ以上元に戻せません"
constexpr char nothing_to_undo_message[] =
    "\x82\xb1\x82\xea\x88\xc8\x8f\xe3\x8c\xb3\x82\xc9\x96\xdf\x82\xb9\x82\xdc\x82\xb9\x82\xf1";
// "メモリが足りず元に戻せません"
constexpr char no_journal_message[] =
    "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xb8\x8c\xb3\x82\xc9\x96\xdf\x82\xb9"
    "\x82\xdc\x82\xb9\x82\xf1";

// The short way back for an undo of typing: `offset` lies before the
// cursor on its display line, at a character's start (the byte before it
// is no lead byte, so it ends a character), with no TAB between: the
// cursor steps back by the characters between, their widths taken off
// its x. False when that does not hold.
bool step_back_to(std::uint16_t offset) {
    if (offset > cursor_offset || cursor_line > layout_resume_line ||
        offset < line_start[cursor_line])
        return false;
    if (offset > line_start[cursor_line] && is_lead_byte(TextBuffer[offset - 1])) return false;
    std::int16_t chars = 0;
    std::int16_t width = 0;
    for (std::uint16_t p = offset; p < cursor_offset; ++chars) {
        if (TextBuffer[p] == tab_byte) return false;
        const std::uint16_t n = char_bytes(p);
        width =
            static_cast<std::int16_t>(width + (n == 2 ? full_width_advance : half_width_advance));
        p = static_cast<std::uint16_t>(p + n);
    }
    cursor_column = static_cast<std::int16_t>(cursor_column - chars);
    cursor_x = static_cast<std::int16_t>(cursor_x - width);
    cursor_offset = offset;
    return true;
}

// Puts the cursor on the character at byte offset `offset`, the mark left
// to the caller; when its line is off the screen, the text is shown from it
// (above) or with it on the last row (below). The search for its line
// starts at the cursor's own line when the offset lies at or after it.
// Nothing when the cursor is there (cursor_offset is current between keys
// and after this procedure).
void place_cursor_at(std::uint16_t offset) {
    if (offset == cursor_offset) return;
    if (step_back_to(offset)) return;
    std::int16_t from = 0;
    if (cursor_line <= layout_resume_line && offset >= line_start[cursor_line]) {
        from = cursor_line;
    } else if (top_line <= layout_resume_line && offset >= line_start[top_line]) {
        from = top_line;
    }
    const TextPlace place = place_of_offset(offset, from);
    cursor_line = place.line;
    cursor_column = place.column;
    if (cursor_line < top_line || cursor_line >= top_line + text_rows) {
        top_line = cursor_line < top_line
                       ? cursor_line
                       : static_cast<std::int16_t>(cursor_line - (text_rows - 1));
        redraw_text(redraw_all);
    }
    locate_cursor();
}

// The same as a cursor command, with a hide and show of its own, after a
// change that left the cursor at offset `now` (a show inside an outer hide
// does not measure the cursor again); nothing when that is `offset`.
void move_cursor_to(std::uint16_t offset, std::uint16_t now) {
    if (offset == now) return;
    hide_cursor_mark();
    locate_cursor();
    place_cursor_at(offset);
    show_cursor_mark();
}

// Makes the step's change (`forward`) or its reverse at its offset, the
// cursor put there first; false when the text refused it. `end` is where
// the cursor stands afterwards: just after bytes put in, at bytes taken out.
bool apply_step(const JournalStep& step, bool forward, bool to_undo, std::uint16_t& end) {
    const std::uint16_t before = text_length;
    place_cursor_at(step.at);
    const bool inserting = (step.kind == StepKind::insertion) == forward;
    if (inserting) {
        insert_journal_bytes(to_undo, step.length);
        end = static_cast<std::uint16_t>(step.at + step.length);
        return text_length == before + step.length;
    }
    // Bytes that went in after a lead byte standing alone before the end
    // marker paired with it: the cursor stands on that pair, before them.
    if (cursor_offset > step.at && cursor_column > 0) {
        --cursor_column;
        locate_cursor();
    }
    delete_bytes(step.at, step.length);
    end = cursor_offset;
    return text_length + step.length == before;
}

}  // namespace

void undo() {
    if (!journal_available()) {
        draw_status(no_journal_message);
        return;
    }
    JournalStep step{};
    if (!step_to_undo(step)) {
        if (tell_undo_exhausted()) draw_status(nothing_to_undo_message);
        return;
    }
    // The cursor's moves and the change inside one hide and show: each
    // part that draws the mark itself (a redraw, the change) is followed by
    // a move with a pair of its own or by the final show.
    hide_cursor_mark();
    const bool was_paused = pause_journal(true);
    std::uint16_t end = 0;
    const bool done = apply_step(step, false, true, end);
    pause_journal(was_paused);
    if (done) {
        set_modified(!step_undone());
        move_cursor_to(step.cursor, end);
    }
    show_cursor_mark();
}

void redo() {
    JournalStep step{};
    if (!step_to_redo(step)) return;
    hide_cursor_mark();
    const bool was_paused = pause_journal(true);
    std::uint16_t end = 0;
    const bool done = apply_step(step, true, false, end);
    pause_journal(was_paused);
    // A step redone leaves the cursor where the change left it.
    if (done) set_modified(!step_redone());
    show_cursor_mark();
}

void delete_forward() {
    delete_chars(1);
}

}  // namespace tav
