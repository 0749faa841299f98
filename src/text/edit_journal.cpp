// The journal of the text's changes: a ring of steps and a ring of the
// bytes they changed, both in one far block. The steps are kept oldest
// first; the first `applied` of them are in the text, the rest were undone
// and can be redone until the next change drops them. The bytes of the
// steps follow one another in the same order, so a step's bytes are found
// from the running count of the applied steps' bytes.
#include "text/edit_journal.h"

#include <cstring>

#include "platform/far_memory.h"
#include "text/sjis_codes.h"

namespace tav {

namespace {

constexpr std::uint32_t step_size = sizeof(JournalStep);
constexpr std::uint32_t steps_offset = journal_bytes;  // the step table follows the bytes
constexpr std::uint32_t block_size = journal_bytes + journal_steps * step_size;
static_assert(step_size == 8, "a step is eight bytes");
static_assert((journal_bytes & (journal_bytes - 1)) == 0, "the byte ring wraps by a mask");

constexpr std::int16_t no_saved_text = -1;

// The near state: counters only (the steps and their bytes are far).
struct JournalState {
    std::uint16_t first_step = 0;     // ring index of the oldest step
    std::uint16_t step_count = 0;     // steps held
    std::uint16_t applied = 0;        // steps in the text (the rest can be redone)
    std::uint16_t first_byte = 0;     // ring offset of the oldest step's bytes
    std::uint16_t bytes_held = 0;     // bytes of every step held
    std::uint16_t bytes_applied = 0;  // bytes of the applied steps
    std::int16_t saved_at = 0;        // `applied` when the text is the file's; -1 when never
    std::uint16_t key_cursor = 0;     // cursor offset when the current key came
    std::uint8_t key_noted = 0;       // 1 until the current key has made its first step
    std::uint8_t key_at_wrap = 0;     // 1 when key_cursor is at the end of a wrapped line
    std::uint8_t open = 0;            // 1 while the last step takes more typing
    std::uint8_t paused = 0;          // 1 while undo or redo changes the bytes
    std::uint8_t told = 0;            // 1 once undo has said it cannot go further
};

pc::FarBlock journal_block = pc::no_far_block;  // taken once, kept by resets
JournalState journal;

std::uint16_t ring_step(std::uint16_t index) {
    const std::uint16_t i = static_cast<std::uint16_t>(journal.first_step + index);
    return static_cast<std::uint16_t>(i >= journal_steps ? i - journal_steps : i);
}

JournalStep read_step(std::uint16_t index) {
    JournalStep step{};
    pc::copy_from_far(journal_block, steps_offset + ring_step(index) * step_size,
                      reinterpret_cast<std::uint8_t*>(&step), step_size);
    return step;
}

void write_step(std::uint16_t index, const JournalStep& step) {
    pc::copy_to_far(journal_block, steps_offset + ring_step(index) * step_size,
                    reinterpret_cast<const std::uint8_t*>(&step), step_size);
}

// `n` bytes between near memory and the byte ring from `position` (taken
// modulo the ring's size) on, in two copies where they wrap.
std::uint16_t ring_byte(std::uint32_t position) {
    return static_cast<std::uint16_t>(position & (journal_bytes - 1));
}

// Of `n` bytes from ring offset `start`, those before the ring wraps.
std::uint16_t before_wrap(std::uint16_t start, std::uint16_t n) {
    const auto room = static_cast<std::uint16_t>(journal_bytes - start);
    return n < room ? n : room;
}

void bytes_to_ring(std::uint32_t position, const std::uint8_t* from, std::uint16_t n) {
    const std::uint16_t start = ring_byte(position);
    const std::uint16_t first = before_wrap(start, n);
    pc::copy_to_far(journal_block, start, from, first);
    if (first < n) pc::copy_to_far(journal_block, 0, from + first, n - first);
}

void bytes_from_ring(std::uint32_t position, std::uint8_t* to, std::uint16_t n) {
    const std::uint16_t start = ring_byte(position);
    const std::uint16_t first = before_wrap(start, n);
    pc::copy_from_far(journal_block, start, to, first);
    if (first < n) pc::copy_from_far(journal_block, 0, to + first, n - first);
}

void drop_oldest_step() {
    const JournalStep oldest = read_step(0);
    journal.first_step = ring_step(1);
    --journal.step_count;
    if (journal.applied > 0) {
        --journal.applied;
        journal.bytes_applied = static_cast<std::uint16_t>(journal.bytes_applied - oldest.length);
    }
    journal.first_byte = ring_byte(std::uint32_t{journal.first_byte} + oldest.length);
    journal.bytes_held = static_cast<std::uint16_t>(journal.bytes_held - oldest.length);
    // The text before the dropped step can no longer be reached.
    journal.saved_at =
        journal.saved_at > 0 ? static_cast<std::int16_t>(journal.saved_at - 1) : no_saved_text;
}

void empty_steps() {
    journal.first_step = 0;
    journal.step_count = 0;
    journal.applied = 0;
    journal.first_byte = 0;
    journal.bytes_held = 0;
    journal.bytes_applied = 0;
    journal.open = 0;
}

// A change is coming: the undone steps can no longer be redone.
void drop_redo_steps() {
    if (journal.applied == journal.step_count) return;
    journal.step_count = journal.applied;
    journal.bytes_held = journal.bytes_applied;
    journal.open = 0;
    if (journal.saved_at > journal.applied) journal.saved_at = no_saved_text;
}

bool recording() {
    return journal_block != pc::no_far_block && journal.paused == 0;
}

// Whether a typed character `b` of one byte going in at `at` joins the last
// step: it is open, a run of typed characters that ends just there, and the
// text after it is not the saved one (a save ends a step).
bool joins_last_step(std::uint16_t at, std::uint16_t n) {
    if (n != 1 || journal.open == 0 || journal.step_count == 0) return false;
    if (journal.saved_at == static_cast<std::int16_t>(journal.applied)) return false;
    const JournalStep last = read_step(static_cast<std::uint16_t>(journal.step_count - 1));
    if (last.kind != StepKind::insertion || last.at + last.length != at) return false;
    if (journal.bytes_held + 1u > journal_bytes && journal.step_count == 1) return false;
    return true;
}

// Room for `n` more bytes and, unless `joining`, one more step: the oldest
// steps go (never the one being joined). False when `n` bytes cannot be
// held at all; the journal is then emptied, as nothing before this change
// could be undone past it.
bool make_room(std::uint16_t n, bool joining) {
    if (n > journal_bytes) {
        empty_steps();
        journal.saved_at = no_saved_text;
        return false;
    }
    while (journal.step_count > (joining ? 1 : 0) &&
           (journal.bytes_held + std::uint32_t{n} > journal_bytes ||
            (!joining && journal.step_count >= journal_steps))) {
        drop_oldest_step();
    }
    return true;
}

std::uint16_t step_cursor(std::uint16_t at) {
    return journal.key_noted != 0 ? journal.key_cursor : at;
}

std::uint8_t step_cursor_at_wrap() {
    return journal.key_noted != 0 ? journal.key_at_wrap : 0;
}

void add_step(StepKind kind, std::uint16_t at, const std::uint8_t* bytes, std::uint16_t n) {
    if (n == 0) return;  // an empty insertion changes nothing
    drop_redo_steps();
    journal.told = 0;
    const bool joining = kind == StepKind::insertion && joins_last_step(at, n);
    if (!make_room(n, joining)) return;
    bytes_to_ring(std::uint32_t{journal.first_byte} + journal.bytes_held, bytes, n);
    journal.bytes_held = static_cast<std::uint16_t>(journal.bytes_held + n);
    journal.bytes_applied = journal.bytes_held;
    if (joining) {
        const std::uint16_t last = static_cast<std::uint16_t>(journal.step_count - 1);
        JournalStep step = read_step(last);
        step.length = static_cast<std::uint16_t>(step.length + n);
        write_step(last, step);
    } else {
        write_step(journal.step_count,
                   JournalStep{at, n, step_cursor(at), kind, step_cursor_at_wrap()});
        ++journal.step_count;
        journal.applied = journal.step_count;
        // A later change inside the same key (a composition begun by typing
        // on after a conversion commits again) starts where the cursor is
        // then, at the insertion.
        journal.key_noted = 0;
    }
    // A run of typed characters goes on until a space or a Tab ends it.
    journal.open =
        kind == StepKind::insertion && n == 1 && bytes[0] != ' ' && bytes[0] != tab_byte ? 1 : 0;
}

}  // namespace

void allocate_journal() {
    if (journal_block == pc::no_far_block) journal_block = pc::allocate_far(block_size);
}

bool journal_available() {
    return journal_block != pc::no_far_block;
}

void journal_insertion(std::uint16_t at, const std::uint8_t* bytes, std::uint16_t n) {
    if (recording()) add_step(StepKind::insertion, at, bytes, n);
}

void journal_removal(std::uint16_t at, const std::uint8_t* bytes, std::uint16_t n) {
    if (recording()) add_step(StepKind::removal, at, bytes, n);
}

void journal_saved() {
    journal.saved_at = static_cast<std::int16_t>(journal.applied);
    journal.open = 0;
}

void journal_unsaved() {
    journal.saved_at = no_saved_text;
}

void clear_journal(bool unsaved) {
    empty_steps();
    journal.saved_at = unsaved ? no_saved_text : 0;
    journal.told = 0;
}

void journal_key(std::uint16_t cursor, bool at_wrap, bool command) {
    journal.key_cursor = cursor;
    journal.key_at_wrap = at_wrap ? 1 : 0;
    journal.key_noted = 1;
    if (command) journal.open = 0;
}

void end_journal_step() {
    journal.open = 0;
}

void forget_inserted_tail(std::uint16_t n) {
    if (!recording() || journal.step_count == 0 || journal.applied != journal.step_count) return;
    const std::uint16_t last = static_cast<std::uint16_t>(journal.step_count - 1);
    JournalStep step = read_step(last);
    if (step.kind != StepKind::insertion || step.length < n) return;
    step.length = static_cast<std::uint16_t>(step.length - n);
    journal.bytes_held = static_cast<std::uint16_t>(journal.bytes_held - n);
    journal.bytes_applied = journal.bytes_held;
    journal.open = 0;
    if (step.length > 0) {
        write_step(last, step);
    } else {
        --journal.step_count;
        journal.applied = journal.step_count;
    }
}

bool pause_journal(bool paused) {
    const bool was = journal.paused != 0;
    journal.paused = paused ? 1 : 0;
    return was;
}

bool step_to_undo(JournalStep& step) {
    if (journal_block == pc::no_far_block || journal.applied == 0) return false;
    step = read_step(static_cast<std::uint16_t>(journal.applied - 1));
    return true;
}

bool step_to_redo(JournalStep& step) {
    if (journal_block == pc::no_far_block || journal.applied == journal.step_count) return false;
    step = read_step(journal.applied);
    return true;
}

void copy_step_bytes(bool to_undo, std::uint8_t* to) {
    JournalStep step{};
    if (!(to_undo ? step_to_undo(step) : step_to_redo(step))) return;
    const std::uint32_t end = std::uint32_t{journal.first_byte} + journal.bytes_applied;
    bytes_from_ring(to_undo ? end - step.length : end, to, step.length);
}

bool step_undone() {
    const JournalStep step = read_step(static_cast<std::uint16_t>(journal.applied - 1));
    --journal.applied;
    journal.bytes_applied = static_cast<std::uint16_t>(journal.bytes_applied - step.length);
    journal.open = 0;
    return journal.saved_at == static_cast<std::int16_t>(journal.applied);
}

bool step_redone() {
    const JournalStep step = read_step(journal.applied);
    ++journal.applied;
    journal.bytes_applied = static_cast<std::uint16_t>(journal.bytes_applied + step.length);
    journal.open = 0;
    journal.told = 0;
    return journal.saved_at == static_cast<std::int16_t>(journal.applied);
}

bool tell_undo_exhausted() {
    if (journal.told != 0) return false;
    journal.told = 1;
    return true;
}

void reset_journal() {
    journal = {};
}

}  // namespace tav
