// The recovery copy of the user's file holds the bytes a save would write
// there: the editor's Shift-JIS, CR LF text in the file's own form. The
// conversion runs in signal handlers too, so it goes through a table made
// at start-up with the same conversion a save uses (convert_out), and
// allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hosts/shared/text_encoding.h"

namespace tav_edit {

// Makes the table for `form` (iconv is asked once for each Shift-JIS
// character).
void prepare_recovery_form(const hosts::FileForm& form);

// The editor's `n` bytes of `text` in the prepared form, into `out` of
// `size` bytes; gives the count. A code with no form there goes out as its
// Shift-JIS bytes (the copy is then not taken back, but kept).
std::size_t encode_for_recovery(const std::uint8_t* text, std::size_t n, std::uint8_t* out,
                                std::size_t size);

// A copy's bytes back as the editor's text, read in the prepared form.
bool decode_recovered(const std::string& bytes, std::string& text, std::string& reason);

}  // namespace tav_edit
