// The recovery question on the terminal: asked on the terminal as it was
// before the editor's screen, with one key read without echo; the screen
// is taken again afterwards.
#include "hosts/terminal/term_recovery_question.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

#include "hosts/shared/recovery_offer.h"
#include "hosts/terminal/term_full_screen.h"
#include "platform/host_link.h"

namespace hosts {

// Prints the copy's description and a prompt, then blocks until a key settles the choice. A whole
// copy takes only r, d or q in either case and ignores other keys; for any other copy, q quits and
// every other key means keep. Nothing is recovered or deleted here: the caller gets the choice and
// acts on it. Curses must be running on entry, and runs again on return unless the choice is quit.
RecoveryChoice ask_recovery_on_terminal(const RecoveryQuestion& question) {
    const bool whole = question.copy->state == CopyState::whole;
    leave_curses();
    std::array<char, 2048> description{};
    describe_recovery_copy(question, description.data(), description.size());
    std::string text = description.data();
    text += whole ? "r  recover: open the copy's text, unsaved (F2 saves it)\n"
                    "d  discard: delete the copy and open the file\n"
                    "q  quit: change nothing\n"
                    "[r/d/q] "
                  : "Press a key to go on, q to quit. ";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    termios saved{};
    // Fails when standard input is no terminal; the modes are then neither changed nor put back,
    // and keys are read as they come.
    const bool have_modes = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (have_modes) {
        termios mode = saved;
        // Without ICANON a key arrives before Enter; without ISIG Ctrl+C is read as byte 3 instead
        // of raising SIGINT.
        mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }
    RecoveryChoice choice = RecoveryChoice::keep;
    for (bool chosen = false; !chosen;) {
        unsigned char c = 0;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        // A caught signal can interrupt the read; the question simply goes on waiting.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The terminal is gone: nothing was changed.
            if (have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
            // Gives 129 where SIGHUP is 1, the shell's status for a process ended by a hangup.
            pc::end_process(128 + SIGHUP);
        }
        chosen = true;
        if (c == 'q' || c == 'Q') {
            choice = RecoveryChoice::quit;
        } else if (!whole) {
            choice = RecoveryChoice::keep;
        } else if (c == 'r' || c == 'R') {
            choice = RecoveryChoice::recover;
        } else if (c == 'd' || c == 'D') {
            choice = RecoveryChoice::discard;
        } else {
            chosen = false;
        }
    }
    if (have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputs("\n", stdout);
    if (choice != RecoveryChoice::quit) enter_curses();
    return choice;
}

}  // namespace hosts
