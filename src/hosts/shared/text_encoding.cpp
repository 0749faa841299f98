// Detecting a text file's form and converting it to and from the editor's
// Shift-JIS with CR LF. ASCII stays as it is in both directions (glibc's
// SHIFT_JIS would turn 0x5C and 0x7E into YEN SIGN and OVERLINE on the way
// back); every other character goes through the hosts' Shift-JIS
// conversion (hosts/shared/shift_jis_chars.h) and is taken in only if it
// converts back to the same bytes. Line ends are converted only when a
// file uses one kind throughout, so the way back is exact.
#include "hosts/shared/text_encoding.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

#include "hosts/shared/shift_jis_chars.h"
#include "hosts/shared/typed_chars.h"
#include "text/sjis_codes.h"
#include "text/text_buffer.h"

namespace hosts {

namespace {

std::uint8_t byte_at(const std::string& s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// ---- characters ---------------------------------------------------------------

// Bytes of the UTF-8 character at `i` (shortest form, no surrogates, at most
// U+10FFFF), or 0 when there is none; its code point into `code`.
std::size_t utf8_length(const std::string& s, std::size_t i, char32_t& code) {
    Utf8Char c = decode_utf8(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(s.data()) + i, s.size() - i));
    if (!c.valid) return 0;
    code = c.code;
    return c.length;
}

// Bytes of the Shift-JIS character at `i`, or 0 when there is none.
std::size_t sjis_length(const std::string& s, std::size_t i) {
    std::uint8_t b = byte_at(s, i);
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) return 1;
    if (!tav::is_lead_byte(b) || i + 1 >= s.size()) return 0;
    return tav::is_trail_byte(byte_at(s, i + 1)) ? 2 : 0;
}

std::size_t char_length(const std::string& s, std::size_t i, Encoding encoding) {
    char32_t code = 0;
    return encoding == Encoding::utf8 ? utf8_length(s, i, code) : sjis_length(s, i);
}

// Line and column (both from 1, columns in characters) of offset `at`, for
// messages; a byte that is no character counts as one.
struct Place {
    std::size_t line = 1;
    std::size_t column = 1;
};

Place place_of(const std::string& s, std::size_t from, std::size_t at, Encoding encoding) {
    Place place;
    std::size_t i = from;
    while (i < at && i < s.size()) {
        std::size_t n = char_length(s, i, encoding);
        if (n == 0) n = 1;
        if (s[i] == '\n') {
            ++place.line;
            place.column = 1;
        } else if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) {
            ++place.column;
        }
        i += n;
    }
    return place;
}

// Offset of the first byte from `from` that is not part of a character of
// `encoding`, or npos.
std::size_t first_invalid(const std::string& s, std::size_t from, Encoding encoding) {
    for (std::size_t i = from; i < s.size();) {
        std::size_t n = char_length(s, i, encoding);
        if (n == 0) return i;
        i += n;
    }
    return std::string::npos;
}

std::string where(const std::string& s, std::size_t from, std::size_t at, Encoding encoding) {
    Place p = place_of(s, from, at, encoding);
    std::array<char, 80> text{};
    std::snprintf(text.data(), text.size(), "line %zu, column %zu", p.line, p.column);
    return text.data();
}

std::string hex_byte(std::uint8_t b) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", b);
    return text.data();
}

std::string describe_code_point(char32_t code, const std::string& utf8) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(code));
    return std::string(text.data()) + " \"" + utf8 + "\"";
}

// ---- detection ----------------------------------------------------------------

// Binary content: NUL, and control bytes that plain text does not hold (TAB,
// LF, FF, CR and ESC are text).
bool refuse_binary(const std::string& bytes, std::string& reason) {
    std::size_t line = 1;
    for (char c : bytes) {
        std::uint8_t b = static_cast<std::uint8_t>(c);
        if (b == '\n') ++line;
        if (tav::is_binary_byte(b)) {
            std::array<char, 96> text{};
            if (b == 0)
                std::snprintf(text.data(), text.size(),
                              "holds a NUL byte (line %zu): not a text file", line);
            else
                std::snprintf(text.data(), text.size(),
                              "holds the control byte 0x%02X (line %zu): not a text file", b, line);
            reason = text.data();
            return true;
        }
    }
    return false;
}

bool detect_encoding(const std::string& bytes, const FormChoice& choice, FileForm& form,
                     std::size_t& body, std::string& reason) {
    body = 0;
    bool forced_sjis = choice.encoding_given && choice.encoding == Encoding::shift_jis;
    if (!forced_sjis && bytes.starts_with(utf8_byte_order_mark)) {
        form.encoding = Encoding::utf8;
        form.byte_order_mark = true;
        body = utf8_byte_order_mark.size();
    }
    std::size_t bad_utf8 = first_invalid(bytes, body, Encoding::utf8);
    std::size_t bad_sjis = first_invalid(bytes, body, Encoding::shift_jis);
    auto bad_at = [&](std::size_t at, Encoding encoding) {
        return where(bytes, body, at, encoding) + ": byte " + hex_byte(byte_at(bytes, at));
    };
    if (form.byte_order_mark || (choice.encoding_given && choice.encoding == Encoding::utf8)) {
        form.encoding = Encoding::utf8;
        if (bad_utf8 == std::string::npos) return true;
        reason = "is not valid UTF-8 (" + bad_at(bad_utf8, Encoding::utf8) + ")";
        return false;
    }
    if (forced_sjis) {
        form.encoding = Encoding::shift_jis;
        if (bad_sjis == std::string::npos) return true;
        reason = "is not valid Shift-JIS (" + bad_at(bad_sjis, Encoding::shift_jis) + ")";
        return false;
    }
    if (bad_utf8 == std::string::npos) {
        form.encoding = Encoding::utf8;
        return true;
    }
    if (bad_sjis == std::string::npos) {
        form.encoding = Encoding::shift_jis;
        return true;
    }
    reason = "is neither valid UTF-8 (" + bad_at(bad_utf8, Encoding::utf8) +
             ") nor valid Shift-JIS (" + bad_at(bad_sjis, Encoding::shift_jis) + ")";
    return false;
}

// One kind of line end throughout, or none; a lone CR or a mix could not
// come back as it was.
bool detect_line_ends(const std::string& bytes, std::size_t body, const FormChoice& choice,
                      FileForm& form, std::string& reason) {
    std::size_t line = 1;
    std::size_t first_lf = 0;    // line of the first lone LF, 0 for none
    std::size_t first_crlf = 0;  // line of the first CR LF, 0 for none
    for (std::size_t i = body; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') {
                reason = "holds a CR without LF (line " + std::to_string(line) +
                         "): it could not be written back unchanged";
                return false;
            }
            if (first_crlf == 0) first_crlf = line;
            ++i;
            ++line;
        } else if (bytes[i] == '\n') {
            if (first_lf == 0) first_lf = line;
            ++line;
        }
    }
    if (first_lf != 0 && first_crlf != 0) {
        reason = "mixes LF (line " + std::to_string(first_lf) + ") and CR LF (line " +
                 std::to_string(first_crlf) + ") line ends: it could not be written back unchanged";
        return false;
    }
    if (first_crlf != 0)
        form.line_ends = LineEnds::crlf;
    else if (first_lf != 0)
        form.line_ends = LineEnds::lf;
    else
        form.line_ends =
            form_for_new_text({true, form.encoding, choice.line_ends_given, choice.line_ends})
                .line_ends;
    return true;
}

// The forms in which a UTF-8 file holds the six codes Windows gives other
// characters (hosts::windows_forms), and where it first holds each.
struct FormsSeen {
    std::uint8_t windows = 0;  // bit i: code i in Windows' form
    std::uint8_t jis = 0;      // bit i: code i in SHIFT_JIS's form
    std::array<Place, windows_forms.size()> first{};
};

constexpr std::uint8_t all_windows_forms = (1u << windows_forms.size()) - 1;

// Notes that code `i` appears in one form (`windows` or not) at `place`;
// false with `reason` when the file held it in the other form before, as
// one code could not be written back as both.
bool note_form(FormsSeen& seen, int i, bool windows, const Place& place, std::string& reason) {
    const auto bit = static_cast<std::uint8_t>(1u << i);
    std::uint8_t& same = windows ? seen.windows : seen.jis;
    const std::uint8_t other = windows ? seen.jis : seen.windows;
    if ((other & bit) != 0) {
        const WindowsForm& f = windows_forms[static_cast<std::size_t>(i)];
        const Place& before = seen.first[static_cast<std::size_t>(i)];
        std::array<char, 160> text{};
        std::snprintf(text.data(), text.size(),
                      "holds the Shift-JIS code 0x%04X both as U+%04X (line %zu, column %zu) and "
                      "as U+%04X (line %zu, column %zu)",
                      f.code, static_cast<unsigned>(windows ? f.jis : f.windows), before.line,
                      before.column, static_cast<unsigned>(windows ? f.windows : f.jis), place.line,
                      place.column);
        reason = std::string(text.data()) + ": it could not be written back unchanged";
        return false;
    }
    if ((same & bit) == 0) seen.first[static_cast<std::size_t>(i)] = place;
    same |= bit;
    return true;
}

std::uint16_t code_at(const std::string& s, std::size_t i) {
    return static_cast<std::uint16_t>(byte_at(s, i) << 8 | byte_at(s, i + 1));
}

// The body as Shift-JIS with CR LF; false at a character without a form.
// The Windows forms the file uses go into `form`.
bool to_edited(const std::string& bytes, std::size_t body, FileForm& form, std::string& edited,
               std::string& reason) {
    edited.clear();
    edited.reserve(bytes.size() * 2);
    Place place;
    FormsSeen seen;
    for (std::size_t i = body; i < bytes.size();) {
        char32_t code = 0;
        std::size_t n =
            form.encoding == Encoding::utf8 ? utf8_length(bytes, i, code) : sjis_length(bytes, i);
        if (bytes[i] == '\n') {
            edited += form.line_ends == LineEnds::lf ? "\r\n" : "\n";
            ++place.line;
            place.column = 1;
            ++i;
            continue;
        }
        std::string character = bytes.substr(i, n);
        if (form.encoding == Encoding::shift_jis || byte_at(bytes, i) < 0x80) {
            edited += character;
        } else {
            std::string sjis;
            const int windows = windows_form_of_char(code);
            if (windows >= 0) {
                if (!note_form(seen, windows, true, place, reason)) return false;
                const std::uint16_t c = windows_forms[static_cast<std::size_t>(windows)].code;
                sjis = {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
            } else if (!exact_shift_jis_of_char(character, sjis)) {
                reason = "has a character with no Shift-JIS form: " +
                         describe_code_point(code, character) + " at line " +
                         std::to_string(place.line) + ", column " + std::to_string(place.column);
                return false;
            } else if (sjis.size() == 2) {
                const int jis = windows_form_of_code(code_at(sjis, 0));
                if (jis >= 0 && !note_form(seen, jis, false, place, reason)) return false;
            }
            edited += sjis;
        }
        if (bytes[i] != '\r') ++place.column;
        i += n;
    }
    // A file from Windows: what is typed in it is written as Windows writes it.
    if (seen.windows != 0)
        form.windows_forms = static_cast<std::uint8_t>(all_windows_forms & ~seen.jis);
    return true;
}

}  // namespace

std::string too_large_reason() {
    return "is too large: more than " + std::to_string(tav::text_capacity) +
           " bytes as Shift-JIS with CR LF";
}

FileForm form_for_new_text(const FormChoice& choice) {
    FileForm form;
    form.encoding = choice.encoding_given ? choice.encoding : Encoding::utf8;
    if (choice.line_ends_given)
        form.line_ends = choice.line_ends;
    else
        form.line_ends = form.encoding == Encoding::utf8 ? LineEnds::lf : LineEnds::crlf;
    return form;
}

bool convert_in(const std::string& bytes, const FormChoice& choice, FileForm& form,
                std::string& edited, std::string& reason) {
    form = FileForm{};
    if (refuse_binary(bytes, reason)) return false;
    std::size_t body = 0;
    if (!detect_encoding(bytes, choice, form, body, reason)) return false;
    if (!detect_line_ends(bytes, body, choice, form, reason)) return false;
    if (!to_edited(bytes, body, form, edited, reason)) return false;
    if (edited.size() > tav::text_capacity) {
        reason = "is " + std::to_string(edited.size()) +
                 " bytes as Shift-JIS with CR LF, more than the editor's " +
                 std::to_string(tav::text_capacity);
        return false;
    }
    // The guarantee itself: what the editor gets converts back to the file.
    std::string back;
    if (!convert_out(edited, form, back, reason) || back != bytes) {
        reason = "would not convert back to the same bytes";
        return false;
    }
    return true;
}

bool convert_out(const std::string& edited, const FileForm& form, std::string& bytes,
                 std::string& reason) {
    bytes.clear();
    if (form.byte_order_mark) bytes += utf8_byte_order_mark;
    Place place;
    for (std::size_t i = 0; i < edited.size();) {
        if (edited[i] == '\r' && i + 1 < edited.size() && edited[i + 1] == '\n') {
            bytes += form.line_ends == LineEnds::lf ? "\n" : "\r\n";
            ++place.line;
            place.column = 1;
            i += 2;
            continue;
        }
        std::size_t n = sjis_length(edited, i);
        if (form.encoding == Encoding::shift_jis || byte_at(edited, i) < 0x80) {
            // Shift-JIS goes out as the editor holds it, whatever it is.
            if (n == 0) n = 1;
            bytes.append(edited, i, n);
        } else {
            std::string utf8;
            const int windows = n == 2 ? windows_form_of_code(code_at(edited, i)) : -1;
            if (windows >= 0 && (form.windows_forms >> windows & 1) != 0) {
                std::array<char, 4> character{};
                utf8.assign(character.data(),
                            encode_utf8(windows_forms[static_cast<std::size_t>(windows)].windows,
                                        character.data()));
            } else if (n == 0 || !utf8_of_shift_jis_char(edited.data() + i, n, utf8)) {
                std::string code = hex_byte(byte_at(edited, i));
                if (n == 2) code += hex_byte(byte_at(edited, i + 1)).substr(2);
                reason = "the text has a code with no UTF-8 form: " + code + " at line " +
                         std::to_string(place.line) + ", column " + std::to_string(place.column);
                return false;
            }
            bytes += utf8;
        }
        if (edited[i] == '\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
        i += n;
    }
    return true;
}

std::string shown_in_shift_jis(const std::string& utf8) {
    std::string shown;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        std::size_t n = utf8_length(utf8, i, code);
        std::string sjis;
        if (n == 0) {
            shown += '?';
            n = 1;
        } else if (code < 0x80) {
            shown += code < 0x20 || code == 0x7F ? '?' : utf8[i];
        } else if (exact_shift_jis_of_char(utf8.substr(i, n), sjis)) {
            shown += sjis;
        } else {
            shown += '?';
        }
        i += n;
    }
    return shown;
}

}  // namespace hosts
