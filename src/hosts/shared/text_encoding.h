// A host text file's form (encoding, byte-order mark, line ends) and the
// conversions between it and what the editor edits: Shift-JIS with CR LF.
// A file is taken in only when converting it back gives its own bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/text_buffer.h"

namespace hosts {

enum class Encoding { utf8, shift_jis };
enum class LineEnds { lf, crlf };

// How a file is written back: its own encoding, mark and line ends.
struct FileForm {
    Encoding encoding = Encoding::utf8;
    bool byte_order_mark = false;  // UTF-8 only: EF BB BF before the text
    LineEnds line_ends = LineEnds::lf;
    // UTF-8 only: bit i set when code i of hosts::windows_forms is written in
    // Windows' form (～ for 0x8160). A file that holds one code in Windows'
    // form writes the codes it does not hold that way too.
    std::uint8_t windows_forms = 0;
};

// What the environment asks for: a fixed encoding (TAV_ENCODING) and the
// line ends of a text that has none yet (TAV_LINE_ENDS).
struct FormChoice {
    bool encoding_given = false;
    Encoding encoding = Encoding::utf8;
    bool line_ends_given = false;
    LineEnds line_ends = LineEnds::lf;
};

// Any file larger than this holds more than the editor's capacity once
// converted: three UTF-8 bytes are at least one Shift-JIS byte, after a
// three-byte mark. Such a file is refused unread, for too_large_reason();
// a recovery copy's text, in the file's own form, is at most this long.
constexpr std::size_t largest_file = 3 * std::size_t{tav::text_capacity} + 3;
std::string too_large_reason();

// The form a text without bytes gets: the chosen encoding, else UTF-8; the
// chosen line ends, else those usual for the encoding.
FileForm form_for_new_text(const FormChoice& choice);

// Detects the form of `bytes` (not empty) and converts them to Shift-JIS
// with CR LF into `edited`. False with `reason` (one line, no file name)
// when the file cannot come back unchanged or does not fit the editor
// (more than its text_capacity).
bool convert_in(const std::string& bytes, const FormChoice& choice, FileForm& form,
                std::string& edited, std::string& reason);

// The editor's Shift-JIS, CR LF text in the file's own form. False with
// `reason` when a character has no form there.
bool convert_out(const std::string& edited, const FileForm& form, std::string& bytes,
                 std::string& reason);

// UTF-8 to Shift-JIS for a text that is only shown (a file name): a
// character with no Shift-JIS form, or a byte that is not UTF-8, becomes '?'.
std::string shown_in_shift_jis(const std::string& utf8);

}  // namespace hosts
