// Curses' full-screen mode. Curses sets the terminal up, reads its keys
// and draws only the request to enlarge a terminal too small for the
// picture; the picture is drawn past it (term_output). Outside mode 6 the
// terminal is left as it was, so console messages print normally.
#define NCURSES_NOMACROS
#include "hosts/terminal/term_full_screen.h"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/shared/screen_reader.h"
#include "hosts/terminal/term_clipboard.h"
#include "hosts/terminal/term_input.h"
#include "hosts/terminal/term_output.h"
#include "hosts/terminal/term_picture.h"
#include "hosts/terminal/term_signals.h"
#include "platform/console.h"
#include "platform/host_link.h"

namespace hosts {

namespace {

constexpr int escape_wait_ms = 25;  // how long a lone Esc waits for the rest of a sequence

bool in_curses = false;       // curses owns the terminal
bool output_started = false;  // term_output has the terminal's strings
bool waited = false;          // a wait has run since curses was entered
int columns = 0;              // the terminal's size
int lines = 0;

void use_utf8_locale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

// The terminal's own size; curses' when the terminal does not say.
winsize terminal_size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        size.ws_row = static_cast<unsigned short>(LINES);
        size.ws_col = static_cast<unsigned short>(COLS);
    }
    return size;
}

bool picture_fits(int width, int height) {
    return width >= screen_columns && height >= screen_rows;
}

// Reads the terminal's size (after curses started or learnt of a resize,
// so that curses has it too while the picture does not fit).
void read_terminal_size() {
    const winsize size = terminal_size();
    columns = size.ws_col;
    lines = size.ws_row;
    set_term_size(columns, lines);
}

// Curses draws only the request to enlarge a terminal too small for the
// picture; the picture goes past it (term_output). While the picture fits,
// curses is told the terminal has a single cell, so that its windows take
// no memory and it looks over no lines.
void use_least_size() {
    if (terminal_fits() && (LINES != 1 || COLS != 1)) resizeterm(1, 1);
}

// Curses takes its size from LINES and COLUMNS when they are set: with a
// single cell it never allocates windows of the terminal's size. Set only
// while curses starts or resumes (and not when the user set either), so
// that a resize reads the terminal's own size. True when they were set.
bool limit_size() {
    winsize size{};
    if (std::getenv("LINES") != nullptr || std::getenv("COLUMNS") != nullptr ||
        ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || !picture_fits(size.ws_col, size.ws_row))
        return false;
    setenv("LINES", "1", 1);
    setenv("COLUMNS", "1", 1);
    return true;
}

void unlimit_size() {
    unsetenv("LINES");
    unsetenv("COLUMNS");
}

}  // namespace

void enter_curses() {
    if (in_curses) return;
    use_utf8_locale();
    std::fflush(stdout);
    catch_term_signals(true);
    bool size_set = limit_size();
    initscr();
    chain_resize_handler();
    set_escdelay(escape_wait_ms);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    // The host polls for input itself: curses need not look for typed-ahead
    // keys while it updates the terminal.
    typeahead(-1);
    intrflush(stdscr, FALSE);
    // Every key is a key of the editor: no flow control, no literal-next,
    // no signals from the keyboard.
    termios mode{};
    if (tcgetattr(STDIN_FILENO, &mode) == 0) {
        mode.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | ICRNL | INLCR));
        mode.c_lflag &= static_cast<tcflag_t>(~(ISIG | IEXTEN | ICANON | ECHO));
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
        def_prog_mode();
    }
    if (size_set) unlimit_size();
    read_terminal_size();
    use_least_size();
    in_curses = true;
    waited = false;
    drop_input();
    if (!output_started) {
        if (!start_term_output(STDOUT_FILENO, columns, lines)) {
            leave_curses();
            pc::error_printf("tav: the terminal (TERM=%s) cannot place its cursor\n",
                             std::getenv("TERM") != nullptr ? std::getenv("TERM") : "");
            pc::end_process(2);
        }
        output_started = true;
    }
    // Ask for modified-key reports (xterm's modifyOtherKeys), so that
    // Ctrl+I arrives apart from Tab, and for pastes marked as such.
    std::fputs("\033[>4;1m", stdout);
    std::fputs(bracketed_paste_on, stdout);
    std::fflush(stdout);
    clear_terminal();
}

void leave_curses() {
    if (!in_curses) return;
    in_curses = false;
    if (output_started) {
        std::fputs("\033[>4;0m", stdout);
        std::fputs(bracketed_paste_off, stdout);
        std::fflush(stdout);
    }
    // Curses leaves the cursor on what it takes for the last line.
    if (LINES < lines || COLS < columns) resizeterm(lines, columns);
    endwin();
    std::fflush(stdout);
    catch_term_signals(false);
}

bool in_full_screen() {
    return in_curses;
}

bool first_wait_since_entering() {
    const bool first = !waited;
    waited = true;
    return first;
}

bool terminal_fits() {
    return picture_fits(columns, lines);
}

void terminal_resized() {
    read_terminal_size();
    use_least_size();
}

void end_on_signal(int sig) {
    // The terminal is given back even from the background (a parent gone
    // and the shell in front again): SIGTTOU does not stop the restore.
    signal(SIGTTOU, SIG_IGN);
    leave_curses();
    pc::end_process(128 + sig);
}

void suspend() {
    leave_curses();  // SIGTSTP back to its default
    raise(SIGTSTP);
    enter_curses();
    present();
}

}  // namespace hosts
