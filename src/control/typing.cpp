// type_char: Tab and Enter insert their bytes, Backspace deletes the
// character before the cursor, other control codes and lone lead bytes do
// nothing, and a printable character goes to the composition in kana mode
// or into the text as it is.
#include "control/typing.h"

#include "control/key_loop.h"
#include "editing/cursor_movement.h"
#include "editing/insert_delete.h"
#include "input/composition.h"
#include "platform/key_codes.h"
#include "text/edit_journal.h"
#include "text/sjis_codes.h"
#include "text/text_buffer.h"

namespace tav {

namespace {

constexpr std::uint8_t backspace = pc::character::backspace;

}  // namespace

void type_char(std::uint8_t c) {
    if (c == tab_byte) {
        const std::uint8_t s[] = {tab_byte, 0};
        insert_text(s);
        return;
    }
    if (c == cr_byte) {
        const std::uint8_t s[] = {cr_byte, lf_byte, 0};
        insert_text(s);
        return;
    }
    if (c == backspace) {
        if (cursor_column != 0 || cursor_line != 0) {
            step_left();
            delete_chars(1);
        }
        return;
    }
    if (c < 0x20) return;
    if (kana_mode == 1 && c >= 0x21 && c <= 0x7E) {
        // What the composition commits is a step of its own.
        end_journal_step();
        compose_kana(c);
        end_journal_step();
        return;
    }
    if (is_lead_byte(c)) return;
    const std::uint8_t s[] = {c, 0};
    insert_text(s);
}

}  // namespace tav
