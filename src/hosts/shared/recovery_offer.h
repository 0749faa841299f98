// Recovery copies for the system's document: the copies are told where
// the text is, and at the system's first wait for a key (the document
// loaded, its screen not yet shown) a copy that differs from the file is
// put to the user through the host's question. Recovering opens the copy's
// text as the document, counted as unsaved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hosts/shared/recovery_copies.h"

namespace hosts {

// How the copy's bytes relate to the editor's text (Shift-JIS, CR LF); both
// nullptr for the editor's own bytes, as tav saves them.
struct RecoveryForm {
    // The bytes a save writes; async-signal-safe (RecoveryText::encode).
    std::size_t (*encode)(const std::uint8_t* text, std::size_t n, std::uint8_t* out,
                          std::size_t size) = nullptr;
    // The copy's bytes back as the editor's text; false with `reason`.
    bool (*decode)(const std::string& bytes, std::string& text, std::string& reason) = nullptr;
};

// The host's question for a copy found at the start (set when the host is
// attached). None: the copy is kept and the file opened, as
// say_what_became_of tells.
using RecoveryAsker = RecoveryChoice (*)(const RecoveryQuestion& question);
void ask_recovery_with(RecoveryAsker ask);

// Before the system starts, after the host is attached: copies of the
// document at host path `document`, or of the system's document_path when
// nullptr.
void attach_recovery(const char* document = nullptr, const RecoveryForm& form = {});

// The system ended by the user's choice (its main returned): the text was
// saved or the user declined to save it, and its copy goes.
void recovery_ended_normally();

// What a question puts to the user, in UTF-8 lines, into `text` of `size`
// bytes: the document, when the copy was written, its size against the
// file's and its first lines; for a damaged copy what is wrong and where it
// is kept. (A buffer, not a string: the window's module calls it.)
void describe_recovery_copy(const RecoveryQuestion& question, char* text, std::size_t size);

// On standard error: that the copy of `question` is damaged and kept, or
// that it is kept and the file was opened as it is.
void say_what_became_of(const RecoveryQuestion& question);

}  // namespace hosts
