// Curses' full-screen mode, which the terminal is in while the system is in
// mode 6, and the terminal's size. Every way out gives the terminal back as
// it was: the restore of the start-up mode, the process end, a signal.
#pragma once

namespace hosts {

// Takes the terminal (nothing when it is taken); the terminal is cleared
// and the input gathered before is dropped.
void enter_curses();
// Gives the terminal back (nothing when it is not taken).
void leave_curses();
// The terminal is taken.
bool in_full_screen();
// True at the first wait for a key since the terminal was taken.
bool first_wait_since_entering();

// The picture fits the terminal.
bool terminal_fits();
// Curses learnt of a resize: the terminal's size is read again.
void terminal_resized();

// Ends the process for signal `sig`, the terminal given back.
[[noreturn]] void end_on_signal(int sig);
// Stops the process with the terminal given back; shows the screen again
// when it goes on.
void suspend();

}  // namespace hosts
