// Undo and redo through the editing commands' own insertion and deletion,
// so that the layout and the rows are brought up to date as after any
// change: the cursor goes to where the step changed the text (the screen
// showing it), the bytes go out or come back from the journal, and the
// cursor ends where it stood before the step (undo) or after it (redo).
// `modified` follows the journal: the text it reaches is the file's or not.
#include "editing/undo_redo.h"

#include <cstdint>

#include "editing/cursor_movement.h"
#include "editing/insert_delete.h"
#include "screen/cursor_mark.h"
#include "screen/row_drawing.h"
#include "text/edit_journal.h"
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

// The same as a cursor command, with a hide and show of its own, after a
// change that left the cursor at offset `now` (a show inside an outer hide
// does not measure the cursor again); nothing when that is `offset`.
void move_cursor_to(std::uint16_t offset, std::uint16_t now) {
    if (offset != now) move_cursor_to_offset(offset);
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
        put_cursor_at_wrap_end(step.cursor_at_wrap != 0);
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
