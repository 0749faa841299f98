// The editor's main loop: one key at a time through the command table,
// either a command of its own (help, save prompt, quit, the two switches,
// the text size) or a hand-over to the cursor commands, the line commands,
// the paste of the desktop's clipboard or type_char.
#include "control/key_loop.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "control/document_file.h"
#include "control/find_command.h"
#include "control/typing.h"
#include "editing/cursor_movement.h"
#include "editing/desktop_clipboard.h"
#include "editing/insert_delete.h"
#include "editing/line_commands.h"
#include "editing/undo_redo.h"
#include "input/kanji_conversion.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "screen/row_drawing.h"
#include "screen/text_rows.h"
#include "text/edit_journal.h"
#include "text/geometry.h"
#include "text/text_buffer.h"

namespace tav {

// ---- switches ---------------------------------------------------------------
KeyLoopState key_loop_state;  // kana_mode (key_loop.h)

namespace {

// Each value needs a row in CommandTable to be reachable and a case in key_loop's switch to do
// anything. The switch has no default, so a value without a case would be silently ignored at run
// time.
enum class Command : std::uint8_t {
    help,
    save_prompt,
    quit,
    toggle_learning,
    toggle_kana,
    left,
    right,
    up,
    down,
    page_up,
    page_down,
    home,
    end,
    top,
    bottom,
    copy_line,
    cut_line,
    paste,
    text_size,
    paste_clipboard,
    find,
    find_again,
    undo,
    redo,
    delete_forward,
};

// A command matches only when both codes match: Tab (9, 0x0F) is typed,
// Ctrl+I (9, 0x17) shows the text size.
struct CommandKey {
    pc::Key key;
    Command command;
};

// The row count is written out. With more than 25 rows this does not compile; with fewer, the
// leftover entries would be filled with default values, their command being help, the enum's zero
// value. Change the count together with the rows.
constexpr std::array<CommandKey, 25> CommandTable = {{
    {pc::keys::f1, Command::help},
    {pc::keys::f2, Command::save_prompt},
    {pc::keys::f3, Command::quit},
    {pc::keys::f4, Command::toggle_learning},
    {pc::keys::f10, Command::toggle_kana},
    {pc::keys::left, Command::left},
    {pc::keys::right, Command::right},
    {pc::keys::up, Command::up},
    {pc::keys::down, Command::down},
    {pc::keys::page_up, Command::page_up},
    {pc::keys::page_down, Command::page_down},
    {pc::keys::home, Command::home},
    {pc::keys::end, Command::end},
    {pc::keys::ctrl_t, Command::top},
    {pc::keys::ctrl_e, Command::bottom},
    {pc::keys::ctrl_c, Command::copy_line},
    {pc::keys::ctrl_d, Command::cut_line},
    {pc::keys::ctrl_v, Command::paste},
    {pc::keys::ctrl_i, Command::text_size},
    {pc::keys::paste, Command::paste_clipboard},
    {pc::keys::ctrl('f'), Command::find},
    {pc::keys::f5, Command::find_again},
    {pc::keys::ctrl('z'), Command::undo},
    {pc::keys::ctrl('y'), Command::redo},
    {pc::keys::del, Command::delete_forward},
}};

// Held as a byte, the type read_prompt_answer returns, for comparing with a prompt's answer.
constexpr std::uint8_t escape = pc::character::escape;

// Status-row texts, Shift-JIS.
constexpr const char* kana_label = "\x81y\x82\xA9\x82\xC8\x81z";    // 【かな】
constexpr const char* direct_label = "\x81y\x92\xBC\x90\xDA\x81z";  // 【直接】
constexpr const char* learning_on_label =
    "\x81y\x8E\xAB\x8F\x91\x8Aw\x8FKON\x81z";  // 【辞書学習ON】
constexpr const char* learning_off_label =
    "\x81y\x8E\xAB\x8F\x91\x8Aw\x8FKOFF\x81z";  // 【辞書学習OFF】
constexpr const char* save_question =           // テキストを保存しますか？（y/n/Esc）
    "\x83"
    "e\x83L\x83X\x83g\x82\xF0\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H\x81iy/n/"
    "Esc\x81j";
// The literal is split because a hex escape swallows every hex digit after it: "\x83" followed
// directly by "e" would be read as the single value 0x83E. Wherever the second byte of a character
// is one of 0-9, A-F or a-f, the string has to be closed and reopened before it.
constexpr const char* save_changes_question =  // 修正テキストを保存しますか？（y/n/Esc）
    "\x8F"
    "C\x90\xB3\x83"
    "e\x83L\x83X\x83g\x82\xF0\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H\x81iy/n/"
    "Esc\x81j";

// Rows count from 0 at the top of the screen, so the help leaves rows 0 and 2 blank.
struct HelpLine {
    std::int16_t row;
    const char* text;
};

// The help screen, rows 1 and 3 to 10; row 11 is the build's version line.
constexpr std::array<HelpLine, 9> HelpLines = {{
    {1, "===================== \x82s\x82`\x82u(CGA-PC Japanese text Editor) ====================="},
    {3,
     "    \x82"
     "e\x82P\x81@\x81@\x81@\x81@\x81"
     "F\x83w\x83\x8B\x83v\x95\x5C\x8E\xA6              \x82"
     "b\x82\x94\x82\x92\x82\x8C\x81{\x82"
     "b\x81@\x81"
     "F\x82P\x8Ds\x83R\x83s\x81["},
    {4,
     "    \x82"
     "e\x82Q\x81@\x81@\x81@\x81@\x81"
     "F\x8F\xE3\x8F\x91\x82\xAB\x95\xDB\x91\xB6\x81@\x81@\x81@\x81@\x81@\x81@\x81@\x82"
     "b\x82\x94\x82\x92\x82\x8C\x81{\x82"
     "c\x81@\x81"
     "F\x82P\x8Ds\x8D\xED\x8F\x9C"},
    {5,
     "    \x82"
     "e\x82R\x81@\x81@\x81@\x81@\x81"
     "F\x8FI\x97\xB9\x81@\x81@\x81@\x81@\x81@\x81@\x81@\x81@\x81@\x81@\x82"
     "b\x82\x94\x82\x92\x82\x8C\x81{\x82u\x81@\x81"
     "F\x82P\x8Ds\x91}\x93\xFC"},
    {6,
     "    \x82"
     "e\x82S\x81@\x81@\x81@\x81@\x81"
     "F\x8E\xAB\x8F\x91\x8Aw\x8FKON/OFF\x81@\x81@\x81@\x81@\x81@\x82"
     "b\x82\x94\x82\x92\x82\x8C\x81{\x82h\x81@\x81"
     "F\x95\xB6\x8F\x91\x83T\x83"
     "C\x83Y\x95\x5C\x8E\xA6"},
    {7,
     "    \x82"
     "e\x82V(TAB)\x81@ \x81"
     "F\x91S\x8Ap\x83J\x83^\x83J\x83i\x95\xCF\x8A\xB7\x81@\x81@\x81@\x81@\x82"
     "b\x82\x94\x82\x92\x82\x8C\x81{\x82s\x81@\x81"
     "F\x95\xB6\x93\xAA\x82\xD6\x83W\x83\x83\x83\x93\x83v"},
    {8,
     "    \x82"
     "e\x82W\x81@\x81@\x81@\x81@\x81"
     "F\x94\xBC\x8Ap\x89p\x90\x94\x95\xCF\x8A\xB7\x81@\x81@\x81@\x81@\x81@\x81@\x82"
     "b\x82\x94\x82\x92\x82\x8C\x81{\x82"
     "d\x81@\x81"
     "F\x95\xB6\x96\x96\x82\xD6\x83W\x83\x83\x83\x93\x83v"},
    {9,
     "    \x82"
     "e\x82X(S-TAB) \x81"
     "F\x91S\x8Ap\x89p\x90\x94\x95\xCF\x8A\xB7\x81@\x81@\x81@\x81@\x81@\x81@Home/"
     "End\x81@\x81@\x81@\x81"
     "F\x8Ds\x93\xAA\x81^\x8Ds\x96\x96"},
    {10,
     "    \x82"
     "e\x82P\x82O\x81@\x81@\x81@\x81"
     "F\x82\xA9\x82\xC8\x81^\x92\xBC\x90\xDA\x90\xD8\x91\xD6"},
}};

// Reads console keys until one of the answers comes; each read is
// followed by a flush, which also drops the second half of an extended key.
std::uint8_t read_prompt_answer() {
    // One key per call: asking again after a wrong key is the loop in save_prompt and
    // quit_requested, while show_help goes on after whatever key comes. The flush also drops keys
    // typed ahead, so they neither answer a later question nor land in the text.
    std::uint8_t c = read_console_char();
    flush_keys();
    return c;
}

// The length handed on is in bytes, not characters: a full-width character counts as two. The text
// must end in a zero byte.
void draw_line(std::int16_t row, const char* text) {
    draw_row_text(reinterpret_cast<const std::uint8_t*>(text),
                  static_cast<std::int16_t>(std::strlen(text)), row, whole_row_mode);
}

bool is_yes(std::uint8_t c) {
    return c == 'Y' || c == 'y';
}
bool is_no(std::uint8_t c) {
    return c == 'N' || c == 'n';
}

// A key that is none of the answers leaves the question standing and reads again. No and Esc do
// the same here, since nothing is left behind by not saving; in quit_requested they differ.
void save_prompt() {
    draw_status(save_question);
    for (;;) {
        std::uint8_t c = read_prompt_answer();
        if (is_yes(c)) {
            // A failed save leaves its reason on the status row.
            if (!save_document()) return;
            break;
        }
        if (is_no(c) || c == escape) break;
    }
    clear_row(status_row);
}

// True when the editor is to end.
bool quit_requested() {
    // Only the value 1 brings up the question; with any other value the editor ends without
    // asking.
    if (modified != 1) return true;
    draw_status(save_changes_question);
    for (;;) {
        std::uint8_t c = read_prompt_answer();
        // A failed save gives false, so the editor keeps running with the text still in memory and
        // the reason still on the status row.
        if (is_yes(c)) return save_document();
        if (is_no(c)) return true;
        // Back to editing: the question has to be wiped here because the key loop goes on without
        // redrawing the status row.
        if (c == escape) {
            clear_row(status_row);
            return false;
        }
    }
}

// The flag is changed in place through the reference, so for kana_mode the next key typed already
// sees it. Any non-zero value turns into 0, which leaves the flag as 0 or 1, the value the label
// is then chosen by.
void toggle(std::uint16_t& flag, const char* on_label, const char* off_label) {
    flag = flag == 0 ? 1 : 0;
    draw_status(flag == 1 ? on_label : off_label);
}

// Searches from the first row down, so of two rows with the same key the earlier would win. The
// result points into the constant table and stays valid; nullptr means the key is to be typed.
const CommandKey* find_command(std::uint16_t scan, std::uint16_t character) {
    for (const CommandKey& key : CommandTable) {
        if (key.key.character == character && key.key.scan == scan) return &key;
    }
    return nullptr;
}

// Wipes the text from the screen and leaves it blank on return, so the caller must redraw the text
// rows.
void show_help() {
    pc::clear_screen();
    for (const HelpLine& line : HelpLines) draw_line(line.row, line.text);
    draw_line(status_row, version_line);
    read_prompt_answer();
    pc::clear_screen();
}

void show_text_size() {
    // The percentage counts the end marker too; formed in 32 bits.
    std::uint32_t percent = static_cast<std::uint32_t>(text_length) * 100U / text_capacity;
    char line[64];
    // The size shown leaves out the two bytes of the end marker: a text_length of 702 shows 700.
    // Its percentage starts from 702 * 100 = 70200, already too much for 16 bits, and the division
    // rounds down. Even with two ten-digit numbers the line takes 46 bytes with its zero, so it
    // fits.
    std::snprintf(line, sizeof line,
                  "\x81y\x83"
                  "e\x83L\x83X\x83g\x83T\x83"
                  "C\x83Y = %u : %u%%\x81z",
                  static_cast<unsigned>(text_length - 2), static_cast<unsigned>(percent));
    draw_status(line);
}

}  // namespace

// Returns only once quit_requested has agreed, from F3 or from a find prompt left by F3; tav_main
// then closes the font and restores the display.
void key_loop() {
    for (;;) {
        std::uint16_t scan = 0;
        std::uint16_t character = 0;
        read_key(scan, character);
        const CommandKey* key = find_command(scan, character);
        // Must come before the key acts, as it records where the cursor stood until then. The
        // offset alone is not enough: where a line wraps, the end of one line and the start of the
        // next share an offset, and the second argument tells them apart.
        journal_key(cursor_offset, cursor_at_wrap_end(), key != nullptr);
        if (key == nullptr) {
            // A key without a command whose character is 0 ends here too; type_char drops it with
            // the other control codes.
            type_char(static_cast<std::uint8_t>(character));
            continue;
        }
        switch (key->command) {
            case Command::help:
                show_help();
                redraw_text(redraw_all);
                break;
            case Command::save_prompt:
                save_prompt();
                break;
            case Command::quit:
                if (quit_requested()) return;
                break;
            case Command::toggle_learning:
                toggle(learning, learning_on_label, learning_off_label);
                break;
            case Command::toggle_kana:
                toggle(kana_mode, kana_label, direct_label);
                break;
            case Command::left:
                cursor_left();
                break;
            case Command::right:
                cursor_right();
                break;
            case Command::up:
                cursor_up();
                break;
            case Command::down:
                cursor_down();
                break;
            case Command::page_up:
                page_up();
                break;
            case Command::page_down:
                page_down();
                break;
            case Command::home:
                line_home();
                break;
            case Command::end:
                line_end();
                break;
            case Command::top:
                text_top();
                break;
            case Command::bottom:
                text_end();
                break;
            case Command::copy_line:
                take_line(copy_the_line);
                break;
            case Command::cut_line:
                take_line(cut_the_line);
                break;
            case Command::paste:
                paste_line();
                break;
            case Command::text_size:
                show_text_size();
                break;
            case Command::paste_clipboard:
                paste_clipboard();
                break;
            case Command::find:
                // The save question comes up only when the prompt was left by F3. If it is
                // answered with Esc, or the save fails, editing goes on.
                if (find_prompt() == FindEnd::quit && quit_requested()) return;
                break;
            case Command::find_again:
                // With no earlier text to look for, find_again opens the prompt itself, so it can
                // end in quit as well.
                if (find_again() == FindEnd::quit && quit_requested()) return;
                break;
            case Command::undo:
                undo();
                break;
            case Command::redo:
                redo();
                break;
            case Command::delete_forward:
                delete_forward();
                break;
        }
    }
}

void reset_key_loop_state() {
    // Assigns into the existing object, so the kana_mode reference, bound to its member, stays
    // valid and reads 1 again.
    key_loop_state = {};
}

}  // namespace tav
