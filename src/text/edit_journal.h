// The journal of the text's changes, which undo and redo walk: every
// insertion and removal of the document's bytes (insert_bytes,
// remove_bytes) is recorded as a step with the bytes it put in or took
// out, so that it can be reversed and made again in order.
//
// Bounds, alike on every machine: the last 100 steps and the last 8192
// bytes of changed text, whichever fills first; the oldest steps go to make
// room. The bytes and the step table live in one far block taken at
// start-up (8992 bytes); the near state is a few counters. Without the
// block nothing is recorded and undo says so.
//
// What makes one step: a change of the text is a step of its own, except
// that characters typed one after the other (one byte each, each going in
// just after the one before) join the step of the first, up to and
// including a space or a Tab, which ends it. A key of the command table (a
// cursor move, a line command, a save, undo itself), a removal, an
// insertion of more than one byte (Enter, a committed composition or
// conversion, a line or desktop paste) and a save end the step as well.
#pragma once

#include <cstdint>

namespace tav {

constexpr std::uint16_t journal_steps = 100;   // steps held at most
constexpr std::uint16_t journal_bytes = 8192;  // bytes of changed text held at most

enum class StepKind : std::uint8_t { insertion, removal };

// One step: `length` bytes went in (insertion) or came out (removal) at
// offset `at`; `cursor` is the cursor's offset before the step, where undo
// puts it back, and `cursor_at_wrap` 1 when the cursor stood there at the
// end of a wrapped display line (End leaves it so) rather than at the
// start of the next, which is the same offset. Eight bytes in the far
// block.
struct JournalStep {
    std::uint16_t at;
    std::uint16_t length;
    std::uint16_t cursor;
    StepKind kind;
    std::uint8_t cursor_at_wrap;
};

// Takes the far block once (start-up); the journal stays off without it.
void allocate_journal();
bool journal_available();

// ---- recording (text_buffer's operations on the bytes call these) ----------
void journal_insertion(std::uint16_t at, const std::uint8_t* bytes, std::uint16_t n);
// Before the `n` bytes at `at` go (`bytes`, the text's own): they are
// copied into the journal.
void journal_removal(std::uint16_t at, const std::uint8_t* bytes, std::uint16_t n);
void journal_saved();    // the text is the file's now
void journal_unsaved();  // the file does not hold any text of the journal
// A new document: the journal is emptied; `unsaved` as install_document's.
void clear_journal(bool unsaved);

// ---- what the key loop tells it ------------------------------------------------
// A key is about to be handled, the cursor at `cursor` (its offset), at
// the end of a wrapped display line when `at_wrap`; a key of the command
// table (`command`) ends the typing step.
void journal_key(std::uint16_t cursor, bool at_wrap, bool command);
void end_journal_step();
// The last `n` bytes of the last insertion were taken back before any other
// change (an insertion the LineTable could not hold): they leave its step.
void forget_inserted_tail(std::uint16_t n);

// ---- undo and redo (editing/'s commands) ------------------------------------
// While paused, the changes undo and redo make to the bytes are not
// recorded. Gives whether it was paused before.
bool pause_journal(bool paused);
bool step_to_undo(JournalStep& step);  // false when there is none
bool step_to_redo(JournalStep& step);
// The bytes of the step to undo (to_undo) or to redo, `length` of them.
void copy_step_bytes(bool to_undo, std::uint8_t* to);
// The step has been reversed or made again; true when the text is now the
// one its file holds.
bool step_undone();
bool step_redone();
// True the first time undo finds nothing left since the last change or
// redo: the status row says so once.
bool tell_undo_exhausted();

void reset_journal();  // the state to its start (the far block is kept), for tests

}  // namespace tav
