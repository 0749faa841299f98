// The terminal host. While the system is in mode 6 the terminal is in
// curses' full-screen mode (term_full_screen): the screen is read back into
// characters and shown in 80 columns by 12 lines (term_picture), or the
// request to enlarge a terminal too small for it (term_size_request), and
// terminal input becomes BIOS keys (term_input). This file is the host's
// loop: the wait for a key, which polls the terminal and the signals'
// pipe (term_signals), and the hooks the platform calls.
#include "hosts/terminal/term_host.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "hosts/shared/recovery_copies.h"
#include "hosts/shared/recovery_offer.h"
#include "hosts/shared/screen_reader.h"
#include "hosts/terminal/term_clipboard.h"
#include "hosts/terminal/term_full_screen.h"
#include "hosts/terminal/term_input.h"
#include "hosts/terminal/term_picture.h"
#include "hosts/terminal/term_recovery_question.h"
#include "hosts/terminal/term_signals.h"
#include "hosts/terminal/term_size_request.h"
#include "platform/host_link.h"
#include "platform/video_memory.h"

namespace hosts {

namespace {

int empty_reads = 0;  // readable stdin that gave nothing: a hangup

// Acts on the signals caught since the last time: a resize is left to
// wgetch, SIGTSTP suspends, the others end the process.
void check_signals() {
    if (!take_signals_caught()) return;
    for (int sig = 0; (sig = read_caught_signal()) != 0;) {
        if (sig == SIGWINCH) {
            continue;  // wgetch gives the resize
        } else if (sig == SIGTSTP) {
            suspend();
        } else {
            end_on_signal(sig);
        }
    }
}

// Waits at most `ms` for input; true when some is there.
bool wait_for_input(int ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_pipe_fd(), POLLIN, 0}};
    int n = poll(fds, 2, ms);
    if (n > 0 && (fds[1].revents & POLLIN)) {
        note_signal_in_pipe();
        check_signals();
    }
    if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN)) {
        end_on_signal(SIGHUP);  // the terminal is gone
    }
    return n > 0 && (fds[0].revents & POLLIN);
}

// Shows the picture, or the request to enlarge the terminal while it is too
// small for it.
void show_screen() {
    if (!terminal_fits()) {
        show_size_request();
        return;
    }
    if (take_size_request_shown()) clear_terminal();
    present();
}

// ---- the hooks -------------------------------------------------------------------------

// Keys typed while the terminal is too small wait in the input until the
// picture is back, so that nothing happens unseen.
void term_wait_for_key() {
    load_reader_font_of_system();  // at the first wait for a key
    enter_curses();
    check_signals();
    show_screen();
    // The first wait after entering asks wgetch first: a resize may have
    // come before the host's handler stood in front of curses'.
    const bool first = first_wait_since_entering();
    const bool left = take_codes_left_in_curses();
    bool ask_first = !resize_wakes_poll() || first || left;
    for (;;) {
        const Gathered gathered = ask_first ? gather_input(wait_for_input) : Gathered{};
        ask_first = true;
        if (gathered.resized) {
            terminal_resized();
            clear_terminal();
            show_screen();
        }
        if (terminal_fits() && decode_input(wait_for_input) > 0) {
            empty_reads = 0;
            return;
        }
        // A recovery copy that is due is written at the key wait, which
        // then asks again: the wait lasts no longer than that, and comes
        // back at once when no key waits.
        const int timeout = recovery_wait_ms();
        if (timeout == 0 && !wait_for_input(0)) return;
        if (wait_for_input(timeout) && !gathered.grew && !gathered.resized) {
            // Readable but nothing came last time either: end of input.
            if (++empty_reads > 100) end_on_signal(SIGHUP);
        } else {
            empty_reads = 0;
        }
    }
}

void term_video_mode_changed(bool graphics) {
    if (graphics) {
        enter_curses();
    } else {
        leave_curses();
    }
}

void term_process_ending(int) {
    leave_curses();
}

// A line copied or cut: to the terminal's clipboard with OSC 52.
void term_clipboard_written(const std::uint8_t* text, std::uint32_t size) {
    static std::array<char, osc52_size> osc;
    const std::size_t n = osc52_copy(text, size, osc);
    if (n == 0 || !in_full_screen()) return;
    std::fwrite(osc.data(), 1, n, stdout);
    std::fflush(stdout);
}

}  // namespace

bool attach_term_host() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    pc::HostLink link;
    link.wait_for_key = term_wait_for_key;
    link.video_mode_changed = term_video_mode_changed;
    link.process_ending = term_process_ending;
    ask_recovery_with(ask_recovery_on_terminal);
    link.clipboard_written = term_clipboard_written;
    pc::attach_host(link);
    pc::note_lines_written();  // the picture reads back only what was written
    return true;
}

}  // namespace hosts
