// Converting between the desktop's clipboard text and the emulated PC's.
// On the way in the whole paste is judged before anything reaches the
// clipboard: the first character the document could not hold as it is
// refuses it, with its line and column; on the way out nothing is refused,
// as a copy must always reach the desktop.
#include "hosts/shared/clipboard_text.h"

#include <array>
#include <string>
#include <string_view>

#include "hosts/shared/shift_jis_chars.h"
#include "hosts/shared/typed_chars.h"
#include "platform/keyboard.h"
#include "text/sjis_codes.h"

namespace hosts {

namespace {

constexpr char replacement[] = "\xEF\xBF\xBD";  // U+FFFD

struct Converted {
    std::string sjis;              // the text so far, Shift-JIS, CR LF
    pc::ClipboardRefusal refusal;  // the first character in the way, if any
};

// Converts until the first character in the way, or until the text is
// longer than the clipboard holds.
Converted convert_paste(const char* utf8, std::size_t size) {
    Converted out;
    std::size_t i = std::string_view(utf8, size).starts_with(utf8_byte_order_mark)
                        ? utf8_byte_order_mark.size()
                        : 0;
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    while (i < size && out.sjis.size() <= pc::clipboard_capacity) {
        const Utf8Char c = decode_utf8(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(utf8) + i, size - i));
        const auto here = [&](pc::ClipboardProblem problem, std::uint32_t code) {
            out.refusal = {problem, code, line, column};
            return out;
        };
        if (!c.valid)
            return here(pc::ClipboardProblem::not_utf8, static_cast<std::uint8_t>(utf8[i]));
        if (c.code == tav::cr_byte || c.code == tav::lf_byte) {
            // CR LF, a lone LF or a lone CR: one line end.
            i += c.code == tav::cr_byte && i + 1 < size && utf8[i + 1] == tav::lf_byte ? 2 : 1;
            out.sjis += "\r\n";
            ++line;
            column = 1;
            continue;
        }
        if (c.code < 0x80) {
            if (tav::is_binary_byte(static_cast<std::uint8_t>(c.code)))
                return here(pc::ClipboardProblem::binary_byte, c.code);
            out.sjis += utf8[i];
        } else {
            std::string sjis;
            // Windows' forms of six codes (～ for 〜, ...) are pasted as the
            // codes, which copy out in the editor's own form.
            const int windows = windows_form_of_char(c.code);
            if (windows >= 0) {
                const std::uint16_t code = windows_forms[static_cast<std::size_t>(windows)].code;
                sjis = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            } else if (!exact_shift_jis_of_char(std::string(utf8 + i, c.length), sjis)) {
                return here(pc::ClipboardProblem::no_shift_jis_form, c.code);
            }
            out.sjis += sjis;
        }
        i += c.length;
        ++column;
    }
    return out;
}

}  // namespace

void fill_clipboard_from_desktop(const char* utf8, std::size_t size, bool cut_short) {
    const Converted converted = convert_paste(utf8, size);
    if (converted.refusal.problem != pc::ClipboardProblem::none) {
        pc::refuse_clipboard(converted.refusal);
    } else {
        // A text cut short was longer than the clipboard holds, whatever
        // the part kept gives.
        std::size_t held = converted.sjis.size();
        if (cut_short && held <= pc::clipboard_capacity) held = pc::clipboard_capacity + 1;
        pc::fill_clipboard(reinterpret_cast<const std::uint8_t*>(converted.sjis.data()),
                           static_cast<std::uint32_t>(held));
    }
}

bool paste_from_desktop(const char* utf8, std::size_t size, bool cut_short) {
    fill_clipboard_from_desktop(utf8, size, cut_short);
    return pc::push_key(pc::keys::paste);
}

std::size_t utf8_of_clipboard_text(const std::uint8_t* sjis, std::uint32_t size,
                                   std::span<char> out) {
    if (out.empty()) return 0;
    const char* bytes = reinterpret_cast<const char*>(sjis);
    std::size_t n = 0;
    // Appends one character's bytes when they fit before the zero.
    const auto put = [&](std::string_view c) {
        if (n + c.size() >= out.size()) return false;
        c.copy(out.data() + n, c.size());
        n += c.size();
        return true;
    };
    std::string utf8;
    for (std::uint32_t i = 0; i < size;) {
        const std::uint8_t b = sjis[i];
        bool fits = true;
        if (b == tav::cr_byte) {
            fits = put("\n");
            i += i + 1 < size && sjis[i + 1] == tav::lf_byte ? 2 : 1;
        } else if (b < 0x80) {
            fits = put(std::string_view(bytes + i, 1));
            ++i;
        } else {
            const std::uint32_t k = tav::is_lead_byte(b) && i + 1 < size ? 2 : 1;
            utf8.clear();
            if (utf8_of_shift_jis_char(bytes + i, k, utf8)) {
                fits = put(utf8);
                i += k;
            } else {
                // A byte that starts no character: the byte after it is read
                // on its own.
                fits = put(replacement);
                ++i;
            }
        }
        if (!fits) break;  // cut short, the text ends with a whole character
    }
    out[n] = '\0';
    return n;
}

std::string_view desktop_text_of_clipboard(const std::uint8_t* sjis, std::uint32_t size) {
    static std::array<char, clipboard_utf8_size> utf8;
    return {utf8.data(), utf8_of_clipboard_text(sjis, size, utf8)};
}

}  // namespace hosts
