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

// Puts the cursor on the character at byte offset `offset`, with a hide
// and show of its own as every cursor command; when its line is off the
// screen, the text is shown from it (above) or with it on the last row
// (below).
void move_cursor_to(std::uint16_t offset) {
    hide_cursor_mark();
    const std::int16_t from =
        top_line <= layout_resume_line && offset >= line_start[top_line] ? top_line : 0;
    const TextPlace place = place_of_offset(offset, from);
    cursor_line = place.line;
    cursor_column = place.column;
    if (cursor_line < top_line || cursor_line >= top_line + text_rows) {
        top_line = cursor_line < top_line
                       ? cursor_line
                       : static_cast<std::int16_t>(cursor_line - (text_rows - 1));
        redraw_text(redraw_all);
    }
    show_cursor_mark();
}

// Makes the step's change (`forward`) or its reverse at its offset; false
// when the text refused it.
bool apply_step(const JournalStep& step, bool forward, bool to_undo) {
    const std::uint16_t before = text_length;
    move_cursor_to(step.at);
    const bool inserting = (step.kind == StepKind::insertion) == forward;
    if (inserting) {
        insert_journal_bytes(to_undo, step.length);
        return text_length == before + step.length;
    }
    delete_bytes(step.length);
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
    const bool was_paused = pause_journal(true);
    const bool done = apply_step(step, false, true);
    pause_journal(was_paused);
    if (done) {
        set_modified(!step_undone());
        move_cursor_to(step.cursor);
    }
}

void redo() {
    JournalStep step{};
    if (!step_to_redo(step)) return;
    const bool was_paused = pause_journal(true);
    const bool done = apply_step(step, true, false);
    pause_journal(was_paused);
    if (done) {
        set_modified(!step_redone());
        move_cursor_to(step.kind == StepKind::insertion
                           ? static_cast<std::uint16_t>(step.at + step.length)
                           : step.at);
    }
}

void delete_forward() {
    delete_chars(1);
}

}  // namespace tav
