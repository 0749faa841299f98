// Every change of the document's bytes: insertion with its re-layout walk
// and partial redraw, deletion, and the capacity message.
#pragma once

#include <cstdint>

namespace tav {

void insert_text(const std::uint8_t* s);  // zero-terminated
// insert_text for a paste: the cursor ends just after the text however many
// display lines it takes.
void insert_pasted_text(const std::uint8_t* s);
void delete_chars(std::int16_t k);
// Undo and redo: the `n` bytes of the journal's step to undo (`to_undo`) or
// to redo go in at the cursor, which ends just after them; the `n` bytes
// from offset `at` go, `at` being the cursor's offset or inside the
// character at the cursor.
void insert_journal_bytes(bool to_undo, std::uint16_t n);
void delete_bytes(std::uint16_t at, std::uint16_t n);
std::int16_t count_chars(const std::uint8_t* s);  // zero-terminated
void report_capacity_limit();

}  // namespace tav
