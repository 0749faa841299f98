// The signals the terminal host catches while it has the terminal. Their
// handler only notes them, in a pipe the host's wait polls, so that a
// signal is acted on between keys (term_host), never inside curses.
#pragma once

namespace hosts {

// Catches SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGTSTP (opening the pipe the
// first time), or gives them back their default.
void catch_term_signals(bool on);
// Stands in front of curses' SIGWINCH handler, after curses started.
void chain_resize_handler();
// A resize wakes the wait's poll (the host's handler stands in front of
// curses').
bool resize_wakes_poll();
// The end of the pipe a wait polls; -1 when there is none.
int signal_pipe_fd();
// The poll found the pipe readable.
void note_signal_in_pipe();
// True when the handler ran since the last time asked: signals wait in the
// pipe.
bool take_signals_caught();
// The next signal in the pipe, 0 when it is empty.
int read_caught_signal();

}  // namespace hosts
