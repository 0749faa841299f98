// The one list of every part's reset, from the emulated PC up to the key
// loop.
#include "control/reset.h"

#include "control/find_command.h"
#include "control/key_loop.h"
#include "control/startup.h"
#include "editing/line_commands.h"
#include "input/composition.h"
#include "input/dictionary.h"
#include "input/kanji_conversion.h"
#include "platform/charset.h"
#include "platform/clipboard.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "screen/cursor_mark.h"
#include "screen/font_store.h"
#include "text/edit_journal.h"
#include "text/text_buffer.h"

namespace tav {

void reset_all() {
    reset_dictionary();
    reset_font_store();
    reset_conversion();
    reset_composition();
    reset_line_commands();
    reset_cursor_mark();
    reset_text_state();
    reset_journal();
    reset_key_loop_state();
    reset_find();
    reset_startup_state();
    pc::reset_keyboard();
    pc::reset_graphics_state();
    pc::reset_charset();
    pc::reset_clipboard();
}

}  // namespace tav
