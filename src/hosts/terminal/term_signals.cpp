// The signals the terminal host catches. SIGTSTP, sent from outside (the
// keyboard sends no signals), suspends: the terminal is given back first
// and taken again when the process goes on. Curses would do the same, but
// then blocks and unblocks the signal around every update, two system
// calls a key.
#include "hosts/terminal/term_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace hosts {

namespace {

constexpr std::array<int, 5> caught_signals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP};

int signal_pipe[2] = {-1, -1};            // the signal handler writes the signal number here
volatile sig_atomic_t signal_caught = 0;  // a signal is waiting in the pipe

void on_caught_signal(int sig) {
    int saved = errno;
    auto byte = static_cast<unsigned char>(sig);
    signal_caught = 1;
    if (signal_pipe[1] >= 0) (void)!write(signal_pipe[1], &byte, 1);
    errno = saved;
}

// Curses learns of a resize through its own SIGWINCH handler, and wgetch
// then gives KEY_RESIZE. The host's handler calls it and wakes the poll
// too, so that a wait need not ask wgetch before it polls: what wgetch had
// was taken at the end of the last wait, and a resize since then wakes it.
struct sigaction curses_on_resize {};
bool resize_wakes = false;  // the host's handler stands in front of curses'

void on_resize(int sig) {
    int saved = errno;
    if (curses_on_resize.sa_handler != SIG_DFL && curses_on_resize.sa_handler != SIG_IGN)
        curses_on_resize.sa_handler(sig);
    errno = saved;
    on_caught_signal(sig);
}

}  // namespace

void catch_term_signals(bool on) {
    if (on && signal_pipe[0] < 0 && pipe(signal_pipe) == 0) {
        fcntl(signal_pipe[0], F_SETFL, O_NONBLOCK);
        fcntl(signal_pipe[1], F_SETFL, O_NONBLOCK);
    }
    for (int sig : caught_signals) {
        struct sigaction action {};
        action.sa_handler = on ? on_caught_signal : SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

void chain_resize_handler() {
    struct sigaction current {};
    if (sigaction(SIGWINCH, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0) {
        resize_wakes = false;
        return;
    }
    if (current.sa_handler == on_resize) return;
    curses_on_resize = current;
    struct sigaction mine = current;
    mine.sa_handler = on_resize;
    resize_wakes = sigaction(SIGWINCH, &mine, nullptr) == 0;
}

bool resize_wakes_poll() {
    return resize_wakes;
}

int signal_pipe_fd() {
    return signal_pipe[0];
}

void note_signal_in_pipe() {
    signal_caught = 1;
}

// The pipe is read only when the handler ran: a key costs no system call
// for it.
bool take_signals_caught() {
    if (signal_caught == 0) return false;
    signal_caught = 0;
    return true;
}

int read_caught_signal() {
    unsigned char sig = 0;
    if (signal_pipe[0] >= 0 && read(signal_pipe[0], &sig, 1) == 1) return sig;
    return 0;
}

}  // namespace hosts
