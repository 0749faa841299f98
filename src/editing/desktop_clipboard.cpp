// Pasting the desktop's clipboard and copying lines onto it. A paste goes
// in through insert_pasted_text, never through the composition, so it is
// the same in kana and in direct input. Text the document could not hold
// as it is (a character with no Shift-JIS form, NUL or another control
// byte that text does not hold) is not pasted at all: the status row names
// the first such character instead, as tav-edit refuses such a file.
#include "editing/desktop_clipboard.h"

#include <array>
#include <cstdio>

#include "editing/insert_delete.h"
#include "platform/clipboard.h"
#include "screen/row_drawing.h"
#include "text/sjis_codes.h"
#include "text/text_buffer.h"

namespace tav {

namespace {

// The pasted text and its zero: on the emulated PC the most that can ever
// fit the document.
static_assert(pc::paste_capacity <= text_capacity, "a paste fits an empty document");
std::array<std::uint8_t, pc::paste_capacity + 1> paste_buffer{};

// Status-row texts, Shift-JIS.
constexpr const char* refusal_start =  // ★貼り付けできません★
    "\x81\x9A\x93\\\x82\xE8\x95t\x82\xAF\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x9A";
constexpr const char* no_form_text =
    "Shift-JIS\x82\xC9\x82\xC8\x82\xA2\x95\xB6\x8E\x9A";  // Shift-JISにない文字
constexpr const char* binary_text =
    "\x83o\x83"
    "C\x83i\x83\x8A\x82\xCC\x83o\x83"
    "C\x83g";                                                            // バイナリのバイト
constexpr const char* control_text = "\x90\xA7\x8C\xE4\x83R\x81[\x83h";  // 制御コード
constexpr const char* not_utf8_text =
    "UTF-8\x82\xC5\x82\xC8\x82\xA2\x83o\x83"
    "C\x83g";  // UTF-8でないバイト
constexpr const char* colon =
    "\x81"
    "F";                                                                     // ：
constexpr const char* place_format = "\x81i%u\x8Ds%u\x8E\x9A\x96\xDA\x81j";  // （n行m字目）

// "★貼り付けできません★ U+1F600：Shift-JISにない文字（2行5字目）" and the like.
void show_refusal(const pc::ClipboardRefusal& why) {
    std::array<char, 24> what{};
    const char* reason = no_form_text;
    switch (why.problem) {
        case pc::ClipboardProblem::no_shift_jis_form:
            std::snprintf(what.data(), what.size(), "U+%04X", static_cast<unsigned>(why.code));
            break;
        case pc::ClipboardProblem::binary_byte:
            if (why.code == 0) {
                std::snprintf(what.data(), what.size(), "NUL");
                reason = binary_text;
            } else {
                std::snprintf(what.data(), what.size(), "0x%02X", static_cast<unsigned>(why.code));
                reason = control_text;
            }
            break;
        case pc::ClipboardProblem::not_utf8:
            std::snprintf(what.data(), what.size(), "0x%02X", static_cast<unsigned>(why.code));
            reason = not_utf8_text;
            break;
        case pc::ClipboardProblem::none:
            return;
    }
    std::array<char, 40> place{};
    if (why.line != 0)
        std::snprintf(place.data(), place.size(), place_format, static_cast<unsigned>(why.line),
                      static_cast<unsigned>(why.column));
    std::array<char, 128> line{};
    std::snprintf(line.data(), line.size(), "%s %s%s%s%s", refusal_start, what.data(), colon,
                  reason, place.data());
    draw_status(line.data());
}

// The first binary byte of the `size` bytes in paste_buffer, with its line
// and column; a refusal of none when there is none.
pc::ClipboardRefusal first_binary_byte(std::uint32_t size) {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    for (std::uint32_t i = 0; i < size; ++i) {
        const std::uint8_t b = paste_buffer[i];
        if (is_binary_byte(b)) return {pc::ClipboardProblem::binary_byte, b, line, column};
        if (b == cr_byte && i + 1 < size && paste_buffer[i + 1] == lf_byte) {
            ++i;
            ++line;
            column = 1;
            continue;
        }
        if (is_lead_byte(b) && i + 1 < size) ++i;
        ++column;
    }
    return {};
}

}  // namespace

void paste_clipboard() {
    if (!open_clipboard()) return;
    const std::uint32_t size = clipboard_text_size();
    const pc::ClipboardRefusal why = clipboard_refusal();
    // Only a text that can fit is read; a longer one is refused unread.
    const std::uint32_t room = text_capacity - (text_length - 2u);
    const bool fits = size <= room && size <= pc::paste_capacity;
    const bool read = size > 0 && fits && read_clipboard(paste_buffer.data());
    close_clipboard();
    if (why.problem != pc::ClipboardProblem::none) {
        show_refusal(why);
        return;
    }
    if (size == 0) return;
    if (!fits) {
        report_capacity_limit();
        return;
    }
    if (!read) return;
    const pc::ClipboardRefusal binary = first_binary_byte(size);
    if (binary.problem != pc::ClipboardProblem::none) {
        show_refusal(binary);
        return;
    }
    paste_buffer[size] = 0;
    insert_pasted_text(paste_buffer.data());
}

void copy_to_clipboard(const std::uint8_t* bytes, std::int16_t length) {
    if (length <= 0 || !open_clipboard()) return;
    write_clipboard(bytes, static_cast<std::uint32_t>(length));
    close_clipboard();
}

}  // namespace tav
