// Terminal input on its way to the type-ahead buffer. Codes are gathered
// from wgetch without waiting, then decoded; an escape sequence still open
// at the end of what was gathered waits a little for the rest.
#define NCURSES_NOMACROS
#include "hosts/terminal/term_input.h"

#include <curses.h>

#include <array>
#include <span>

#include "hosts/terminal/term_clipboard.h"
#include "hosts/terminal/term_keys.h"
#include "platform/keyboard.h"

namespace hosts {

namespace {

constexpr int sequence_wait_ms = 50;         // how long a begun sequence waits for its end
constexpr std::size_t input_capacity = 512;  // codes gathered before decoding

std::array<int, input_capacity> input{};  // codes from wgetch not yet decoded
std::size_t input_count = 0;
bool paste_waits = false;     // the input holds the paste key of a paste not yet taken
bool more_in_curses = false;  // the last gather left codes in curses for later

// A paste's text may hold the end mark itself, to end the paste early and
// have what follows taken for keys. A terminal sends a paste in one go, so
// whatever is there with an end mark (in the same read) is text of the same
// paste, and the end mark before it was text too: no pasted byte acts as a
// key.
bool paste_resumed = false;  // the paste went on past an end mark

bool more_comes_with_the_end() {
    const int c = wgetch(stdscr);
    if (c == ERR) return false;
    ungetch(c);
    return true;
}

void paste_ended() {
    end_paste();
    paste_resumed = false;
    if (!paste_waits) input[input_count++] = paste_in_input;
    paste_waits = true;
    more_in_curses = true;
}

// Moves every code wgetch has into the input; true when a resize came. A
// paste's text goes to the paste (term_clipboard), and its paste key into
// the input where the paste began; what follows a whole paste is left in
// curses until the system has taken it, so that each paste fills the
// clipboard only when the one before is pasted. While the terminal is too
// small to take keys, a later paste's text takes the place of the one
// waiting.
bool gather_codes() {
    bool resized = false;
    for (;;) {
        const int c = wgetch(stdscr);
        if (c == ERR) {
            // What came after an end mark is the end of the paste's text.
            if (!paste_resumed || !paste_goes_on()) break;
            if (more_comes_with_the_end()) continue;
            paste_ended();
            break;
        }
        if (c == KEY_RESIZE) {
            resized = true;
            continue;
        }
        if (paste_goes_on()) {
            if (!take_paste_code(c)) continue;
            if (more_comes_with_the_end()) {
                resume_paste();
                paste_resumed = true;
                continue;
            }
            paste_ended();
            break;
        }
        // One place is kept for a paste key.
        if (input_count + 1 < input.size()) input[input_count++] = c;
        const std::size_t mark = paste_start_at_end({input.data(), input_count});
        if (mark > 0) {
            input_count -= mark;
            begin_paste();
        }
    }
    return resized;
}

}  // namespace

Gathered gather_input() {
    const std::size_t before = input_count;
    Gathered gathered;
    gathered.resized = gather_codes();
    gathered.grew = input_count > before;
    return gathered;
}

// A sequence still open at the end waits a little for the rest, then
// counts as typed.
int decode_input(bool (*wait_for_input)(int ms)) {
    int pushed = 0;
    std::size_t start = 0;
    while (start < input_count) {
        if (input[start] == paste_in_input) {
            if (pc::push_key(pc::keys::paste)) ++pushed;
            paste_waits = false;
            ++start;
            continue;
        }
        std::span<const int> rest(input.data() + start, input_count - start);
        Decoded d = decode_term_key(rest, true);
        if (d.status == DecodeStatus::need_more) {
            std::size_t before = input_count;
            if (wait_for_input(sequence_wait_ms)) gather_codes();
            if (input_count == before)
                d = decode_term_key(rest, false);
            else
                continue;
        }
        if (d.status == DecodeStatus::key && pc::push_key(d.key)) ++pushed;
        start += d.used;
    }
    input_count = 0;
    return pushed;
}

void drop_input() {
    input_count = 0;
}

bool take_codes_left_in_curses() {
    const bool left = more_in_curses;
    more_in_curses = false;
    return left;
}

}  // namespace hosts
