// The find prompt: "検索：" on the status row and the text typed after it,
// as text is typed into the document (kana mode composes and converts into
// the prompt, direct input types the character), Backspace taking back a
// character; Enter finds the text forward from the cursor, once round the
// text, Esc leaves. F5 finds the last text again. A failed find says so on
// the status row and leaves the cursor where it was.
#include "control/find_command.h"

#include <cstring>

#include "control/key_loop.h"
#include "editing/cursor_movement.h"
#include "editing/text_search.h"
#include "input/composition.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "screen/row_drawing.h"
#include "text/geometry.h"
#include "text/sjis_codes.h"
#include "text/text_buffer.h"

namespace tav {

FindState find_state;  // the text looked for last (find_command.h)

namespace {

constexpr const char* find_label = "\x8C\x9F\x8D\xF5\x81\x46";  // 検索：
constexpr const char* not_found_message =                       // 見つかりません
    "\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

// Finds the last text from the cursor on: the cursor goes to it and the
// status row is blanked, or the row says it is not there.
void find_from_cursor() {
    const std::uint16_t at =
        find_in_text(find_state.find_text.data(), find_state.find_length, cursor_offset);
    if (at == not_found) {
        draw_status(not_found_message);
        return;
    }
    clear_row(status_row);
    move_cursor_to_offset(at);
}

void show_prompt() {
    show_composition(reinterpret_cast<const std::uint8_t*>(""));
}

}  // namespace

FindEnd find_prompt() {
    TextPrompt prompt;
    prompt.label = find_label;
    active_prompt = &prompt;
    show_prompt();
    FindEnd end = FindEnd::done;
    bool find = false;
    for (;;) {
        std::uint16_t scan = 0;
        std::uint16_t character = 0;
        read_key(scan, character);
        const pc::Key key{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)};
        if (character == pc::character::escape) break;
        if (key == pc::keys::f3) {
            end = FindEnd::quit;
            break;
        }
        if (character == pc::character::enter) {
            find = prompt.length > 0;
            break;
        }
        if (character == pc::character::backspace) {
            prompt_remove_last(prompt);
        } else if (kana_mode == 1 && character >= 0x21 && character <= 0x7E) {
            compose_kana(static_cast<std::uint8_t>(character));
        } else if ((character >= pc::character::space && !is_lead_byte(key.character)) ||
                   (character == tab_byte && key != pc::keys::ctrl_i)) {
            // A character as the document takes it outside a composition;
            // a lone lead byte, a line end or another control code is none.
            const std::uint8_t s[] = {key.character, 0};
            prompt_append(prompt, s);
        }
        show_prompt();
    }
    active_prompt = nullptr;
    clear_row(status_row);
    if (find) {
        std::memcpy(find_state.find_text.data(), prompt.text.data(), prompt.length + 1u);
        find_state.find_length = prompt.length;
        find_from_cursor();
    }
    return end;
}

FindEnd find_again() {
    if (find_state.find_length == 0) return find_prompt();
    find_from_cursor();
    return FindEnd::done;
}

void reset_find() {
    find_state = {};
    active_prompt = nullptr;
}

}  // namespace tav
