// Terminal input on its way to the type-ahead buffer. Codes are gathered
// from wgetch without waiting, then decoded; an escape sequence still open
// at the end of what was gathered waits a little for the rest.
#define NCURSES_NOMACROS
#include "hosts/terminal/term_input.h"

#include <curses.h>

#include <algorithm>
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

constexpr int paste_settle_ms = 50;  // how long each code after a paste's end may take to come

// Codes read past a paste's end that were not its text: gathered next.
std::array<int, input_capacity> held{};
std::size_t held_count = 0;
std::size_t held_at = 0;

int next_code() {
    if (held_at == held_count) return wgetch(stdscr);
    const int c = held[held_at++];
    if (held_at == held_count) held_at = held_count = 0;
    return c;
}

void paste_ended() {
    end_paste();
    if (!paste_waits) input[input_count++] = paste_in_input;
    paste_waits = true;
    more_in_curses = true;
}

enum class PastTheEnd {
    another_mark,  // the end mark was text: the paste went on to the next one
    still_open,    // the end mark was text, and the paste goes on
    keys,          // the paste ended at the mark; what came after it is held
};

// A paste's text may hold the end mark itself, to end the paste early and
// have what follows taken for keys; but the terminal ends every paste with
// its mark, which comes with the rest of the paste. So the codes that come
// on after an end mark (each within paste_settle_ms, as the terminal's
// pieces of one paste do) are read ahead: when they end with another end
// mark, or are more than anyone types, the first mark was text and they
// are the paste's; otherwise they are keys, gathered after the paste. No
// pasted byte acts as a key.
PastTheEnd read_past_the_end(bool (*wait_for_input)(int ms)) {
    static std::array<int, input_capacity> ahead{};
    std::size_t n = 0;
    for (;;) {
        int c = next_code();
        if (c == ERR && wait_for_input(paste_settle_ms)) c = next_code();
        if (c == ERR) break;
        ahead[n++] = c;
        const bool mark = paste_end_at_end({ahead.data(), n});
        if (mark || n == ahead.size()) {
            resume_paste();
            for (std::size_t i = 0; i < n; ++i) take_paste_code(ahead[i]);
            return mark ? PastTheEnd::another_mark : PastTheEnd::still_open;
        }
    }
    std::copy(ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(n), held.begin());
    held_at = 0;
    held_count = n;
    return PastTheEnd::keys;
}

// Moves every code wgetch has into the input; true when a resize came. A
// paste's text goes to the paste (term_clipboard), and its paste key into
// the input where the paste began; what follows a whole paste is left in
// curses until the system has taken it, so that each paste fills the
// clipboard only when the one before is pasted. While the terminal is too
// small to take keys, a later paste's text takes the place of the one
// waiting.
bool gather_codes(bool (*wait_for_input)(int ms)) {
    bool resized = false;
    int c = 0;
    while ((c = next_code()) != ERR) {
        if (c == KEY_RESIZE) {
            resized = true;
            continue;
        }
        if (paste_goes_on()) {
            if (!take_paste_code(c)) continue;
            PastTheEnd past = PastTheEnd::another_mark;
            while ((past = read_past_the_end(wait_for_input)) == PastTheEnd::another_mark) {
            }
            if (past == PastTheEnd::still_open) continue;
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

Gathered gather_input(bool (*wait_for_input)(int ms)) {
    const std::size_t before = input_count;
    Gathered gathered;
    gathered.resized = gather_codes(wait_for_input);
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
            if (wait_for_input(sequence_wait_ms)) gather_codes(wait_for_input);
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
