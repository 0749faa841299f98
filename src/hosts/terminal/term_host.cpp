// The terminal host. While the system is in mode 6 the terminal is in
// curses' full-screen mode: the screen is read back into characters
// (screen_reader) and shown in 80 columns by 12 lines, and terminal input
// becomes BIOS keys (term_keys). Outside mode 6 the terminal is left as it
// was, so console messages print normally. Every way out gives the
// terminal back: the restore of the start-up mode, the process end, and
// SIGTERM, SIGHUP, SIGINT or SIGQUIT sent from outside.
#define NCURSES_NOMACROS
#include "hosts/terminal/term_host.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <span>
#include <string>

#include "hosts/shared/recovery_offer.h"
#include "hosts/shared/screen_reader.h"
#include "hosts/terminal/term_clipboard.h"
#include "hosts/terminal/term_keys.h"
#include "hosts/terminal/term_output.h"
#include "platform/charset.h"
#include "platform/host_link.h"
#include "platform/keyboard.h"
#include "platform/recovery.h"
#include "platform/video_memory.h"
#include "screen/font_store.h"

namespace hosts {

namespace {

// ---- state -----------------------------------------------------------------------

constexpr int escape_wait_ms = 25;           // how long a lone Esc waits for the rest of a sequence
constexpr int sequence_wait_ms = 50;         // how long a begun sequence waits for its end
constexpr std::size_t input_capacity = 512;  // codes gathered before decoding

constexpr std::size_t row_bytes = row_lines * pc::bytes_per_line;

// The video memory a shown row was read from, and where the cursor mark
// stood on it (-1: not on this row): the same again reads the same. A row
// begins on an even line, so its eight even lines lie together in the even
// bank and its eight odd lines in the odd bank.
constexpr std::size_t bank_bytes = row_bytes / 2;
struct RowPicture {
    std::array<std::uint8_t, row_bytes> bytes{};  // even lines, then odd lines
    int mark_x = -1;
};

struct TermHost {
    bool in_curses = false;                           // curses owns the terminal
    std::array<RowPicture, screen_rows> read_from{};  // the pixels each row shown was read from
    bool shown_valid = false;                         // `read_from` may be trusted
    bool output_started = false;                      // term_output has the terminal's strings
    int columns = 0;                                  // the terminal's size
    int lines = 0;
    std::array<int, input_capacity> input{};  // codes from wgetch not yet decoded
    std::size_t input_count = 0;
    int empty_reads = 0;          // readable stdin that gave nothing: a hangup
    bool request_shown = false;   // the terminal shows the request to enlarge it
    bool waited = false;          // a wait has run since curses was entered
    bool paste_waits = false;     // the input holds the paste key of a paste not yet taken
    bool more_in_curses = false;  // the last gather left codes in curses for later
};
TermHost term;

int signal_pipe[2] = {-1, -1};  // the signal handler writes the signal number here
// SIGTSTP, sent from outside (the keyboard sends no signals), suspends:
// the terminal is given back first and taken again when the process goes
// on. Curses would do the same, but then blocks and unblocks the signal
// around every update, two system calls a key.
constexpr std::array<int, 5> caught_signals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP};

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

void catch_signals(bool on) {
    for (int sig : caught_signals) {
        struct sigaction action {};
        action.sa_handler = on ? on_caught_signal : SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

// ---- the font for reading the screen back ------------------------------------------

// ---- entering and leaving full-screen mode -------------------------------------------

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

bool picture_fits(int columns, int lines) {
    return columns >= screen_columns && lines >= screen_rows;
}

// Reads the terminal's size (after curses started or learnt of a resize,
// so that curses has it too while the picture does not fit).
void read_terminal_size() {
    const winsize size = terminal_size();
    term.columns = size.ws_col;
    term.lines = size.ws_row;
    set_term_size(term.columns, term.lines);
}

bool terminal_fits() {
    return picture_fits(term.columns, term.lines);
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

void leave_curses();
void clear_terminal();

void enter_curses() {
    if (term.in_curses) return;
    use_utf8_locale();
    std::fflush(stdout);
    if (signal_pipe[0] < 0 && pipe(signal_pipe) == 0) {
        fcntl(signal_pipe[0], F_SETFL, O_NONBLOCK);
        fcntl(signal_pipe[1], F_SETFL, O_NONBLOCK);
    }
    catch_signals(true);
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
    term.in_curses = true;
    term.waited = false;
    term.input_count = 0;
    // Curses sets the terminal up and reads its keys; the picture is drawn
    // past it (term_output), and curses draws only the request to enlarge
    // the terminal.
    if (!term.output_started) {
        if (!start_term_output(STDOUT_FILENO, term.columns, term.lines)) {
            leave_curses();
            std::fprintf(stderr, "tav: the terminal (TERM=%s) cannot place its cursor\n",
                         std::getenv("TERM") != nullptr ? std::getenv("TERM") : "");
            pc::end_process(2);
        }
        term.output_started = true;
    }
    // Ask for modified-key reports (xterm's modifyOtherKeys), so that
    // Ctrl+I arrives apart from Tab, and for pastes marked as such.
    std::fputs("\033[>4;1m", stdout);
    std::fputs(bracketed_paste_on, stdout);
    std::fflush(stdout);
    clear_terminal();
}

void leave_curses() {
    if (!term.in_curses) return;
    term.in_curses = false;
    if (term.output_started) {
        std::fputs("\033[>4;0m", stdout);
        std::fputs(bracketed_paste_off, stdout);
        std::fflush(stdout);
    }
    // Curses leaves the cursor on what it takes for the last line.
    if (LINES < term.lines || COLS < term.columns) resizeterm(term.lines, term.columns);
    endwin();
    std::fflush(stdout);
    catch_signals(false);
}

// ---- drawing -------------------------------------------------------------------------

// The terminal cells of a row read back. A full-width character takes its
// two cells; one the terminal shows narrow is followed by a blank.
void term_row_of(const ScreenRow& cells, TermRow& row) {
    constexpr TermCell blank{};
    constexpr TermCell unknown{U'?', cell_reverse};
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const ScreenCell& cell = cells[k];
        const std::uint32_t u = unicode_of_cell(cell);
        switch (cell.kind) {
            case CellKind::blank:
            case CellKind::full_right:
                row[k] = blank;
                break;
            case CellKind::half:
                // A control byte drawn from the 8 x 8 set shows as a dot.
                row[k] = u != 0 ? TermCell{u, 0} : TermCell{U'.', cell_reverse};
                break;
            case CellKind::full: {
                const int width = u != 0 ? wcwidth(static_cast<wchar_t>(u)) : -1;
                if (k + 1 >= cells.size()) {
                    row[k] = unknown;
                } else if (width == 2) {
                    row[k] = TermCell{u, cell_wide};
                    row[++k] = TermCell{0, cell_continuation};
                } else if (width == 1) {
                    row[k] = TermCell{u, 0};
                    row[++k] = blank;
                } else {
                    row[k] = unknown;
                    row[++k] = unknown;
                }
                break;
            }
            case CellKind::unknown:
                row[k] = unknown;
                break;
        }
    }
}

// Clears the terminal through curses, which then takes it as blank too.
void clear_terminal() {
    wclear(stdscr);
    wrefresh(stdscr);
    term_output_cleared();
    term.shown_valid = false;
}

// True when a row's pixels and the mark on it are what the row was last
// read from; remembers them for the next time either way.
bool row_unchanged(int row, const CursorMark& mark) {
    RowPicture& picture = term.read_from[static_cast<std::size_t>(row)];
    const int mark_x = mark.shown && mark.row == row ? mark.x : -1;
    const int top = row_top(row);
    const std::uint8_t* even = &pc::video_memory[pc::video_offset(0, top)];
    const std::uint8_t* odd = &pc::video_memory[pc::video_offset(0, top + 1)];
    std::uint8_t* kept = picture.bytes.data();
    bool same = term.shown_valid && picture.mark_x == mark_x &&
                std::memcmp(kept, even, bank_bytes) == 0 &&
                std::memcmp(kept + bank_bytes, odd, bank_bytes) == 0;
    if (!same) {
        std::memcpy(kept, even, bank_bytes);
        std::memcpy(kept + bank_bytes, odd, bank_bytes);
    }
    picture.mark_x = mark_x;
    return same;
}

// Shows the screen: only rows whose pixels changed are read back, the
// output writes only what of them changed, and the terminal cursor stands
// where the cursor mark is.
void present() {
    CursorMark mark = find_cursor_mark(pc::video_memory);
    for (int row = 0; row < screen_rows; ++row) {
        if (row_unchanged(row, mark)) continue;
        ScreenRow cells;
        read_screen_row(pc::video_memory, row, mark, cells);
        TermRow drawn;
        term_row_of(cells, drawn);
        term_output_row(row, drawn);
    }
    term.shown_valid = true;
    curs_set(mark.shown ? 1 : 0);
    if (mark.shown) term_output_cursor(mark.row, mark.cell());
    term_output_flush();
}

// ---- a terminal too small for the screen ----------------------------------------------

// In place of a cut picture: what size is needed and what size there is,
// word-wrapped to the terminal's width.
void show_size_request() {
    std::array<char, 256> text{};
    std::snprintf(text.data(), text.size(),
                  "This terminal is %d x %d. TAV needs at least %d x %d (columns x lines): "
                  "please enlarge it. Keys typed until then wait.",
                  COLS, LINES, screen_columns, screen_rows);
    // Cleared whole: curses does not know the picture drawn past it.
    wclear(stdscr);
    curs_set(0);
    const int width = COLS > 0 ? COLS : 1;
    const char* p = text.data();
    for (int row = 0; row < LINES && *p != '\0'; ++row) {
        while (*p == ' ') ++p;
        // The longest run of whole words that fits; a word longer than the
        // line is cut.
        int take = 0;
        int fits = 0;
        while (p[take] != '\0' && take < width) {
            ++take;
            if (p[take] == ' ' || p[take] == '\0') fits = take;
        }
        if (fits == 0) fits = take;
        mvwaddnstr(stdscr, row, 0, p, fits);
        p += fits;
    }
    wrefresh(stdscr);
    term.request_shown = true;
    term.shown_valid = false;  // the picture is drawn whole when it comes back
}

// ---- keys ----------------------------------------------------------------------------

[[noreturn]] void end_on_signal(int sig) {
    leave_curses();
    pc::end_process(128 + sig);
}

// Stops the process with the terminal given back; shows the screen again
// when it goes on.
void suspend() {
    leave_curses();  // SIGTSTP back to its default
    raise(SIGTSTP);
    enter_curses();
    present();
}

// The pipe is read only when the handler ran: a key costs no system call
// for it.
void check_signals() {
    if (signal_caught == 0) return;
    signal_caught = 0;
    unsigned char sig = 0;
    while (signal_pipe[0] >= 0 && read(signal_pipe[0], &sig, 1) == 1) {
        if (sig == SIGWINCH) {
            continue;  // wgetch gives the resize
        } else if (sig == SIGTSTP) {
            suspend();
        } else {
            end_on_signal(sig);
        }
    }
}

// Moves every code wgetch has into the input; true when a resize came. A
// paste's text goes to the paste (term_clipboard), and its paste key into
// the input where the paste began; what follows a whole paste is left in
// curses until the system has taken it, so that each paste fills the
// clipboard only when the one before is pasted. While the terminal is too
// small to take keys, a later paste's text takes the place of the one
// waiting.
bool gather_input() {
    bool resized = false;
    int c = 0;
    while ((c = wgetch(stdscr)) != ERR) {
        if (c == KEY_RESIZE) {
            resized = true;
            continue;
        }
        if (paste_goes_on()) {
            if (!take_paste_code(c)) continue;
            if (!term.paste_waits) term.input[term.input_count++] = paste_in_input;
            term.paste_waits = true;
            term.more_in_curses = true;
            break;
        }
        // One place is kept for a paste key.
        if (term.input_count + 1 < term.input.size()) term.input[term.input_count++] = c;
        const std::size_t mark = paste_start_at_end({term.input.data(), term.input_count});
        if (mark > 0) {
            term.input_count -= mark;
            begin_paste();
        }
    }
    return resized;
}

// Waits at most `ms` for input; true when some is there.
bool wait_for_input(int ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_pipe[0], POLLIN, 0}};
    int n = poll(fds, 2, ms);
    if (n > 0 && (fds[1].revents & POLLIN)) {
        signal_caught = 1;
        check_signals();
    }
    if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN)) {
        end_on_signal(SIGHUP);  // the terminal is gone
    }
    return n > 0 && (fds[0].revents & POLLIN);
}

// Decodes the gathered input into the type-ahead buffer; gives the number
// of keys pushed. A sequence still open at the end waits a little for the
// rest, then counts as typed.
int decode_input() {
    int pushed = 0;
    std::size_t start = 0;
    while (start < term.input_count) {
        if (term.input[start] == paste_in_input) {
            if (pc::push_key(pc::keys::paste)) ++pushed;
            term.paste_waits = false;
            ++start;
            continue;
        }
        std::span<const int> rest(term.input.data() + start, term.input_count - start);
        Decoded d = decode_term_key(rest, true);
        if (d.status == DecodeStatus::need_more) {
            std::size_t before = term.input_count;
            if (wait_for_input(sequence_wait_ms)) gather_input();
            if (term.input_count == before)
                d = decode_term_key(rest, false);
            else
                continue;
        }
        if (d.status == DecodeStatus::key && pc::push_key(d.key)) ++pushed;
        start += d.used;
    }
    term.input_count = 0;
    return pushed;
}

// ---- the hooks -------------------------------------------------------------------------

// Shows the picture, or the request to enlarge the terminal while it is too
// small for it.
void show_screen() {
    if (!terminal_fits()) {
        show_size_request();
        return;
    }
    if (term.request_shown) {
        term.request_shown = false;
        clear_terminal();
    }
    present();
}

// Keys typed while the terminal is too small wait in the input until the
// picture is back, so that nothing happens unseen.
void term_wait_for_key() {
    load_reader_font_of_system();  // at the first wait for a key
    enter_curses();
    check_signals();
    show_screen();
    // The first wait after entering asks wgetch first: a resize may have
    // come before the host's handler stood in front of curses'.
    bool ask_first = !resize_wakes || !term.waited || term.more_in_curses;
    term.waited = true;
    term.more_in_curses = false;
    for (;;) {
        std::size_t before = term.input_count;
        bool resized = ask_first && gather_input();
        ask_first = true;
        bool had_input = term.input_count > before;
        if (resized) {
            read_terminal_size();
            use_least_size();
            clear_terminal();
            show_screen();
        }
        if (terminal_fits() && decode_input() > 0) {
            term.empty_reads = 0;
            return;
        }
        // A recovery copy that is due is written by the platform, which
        // then asks again: the wait lasts no longer than that, and comes
        // back at once when no key waits.
        const int timeout = pc::recovery_wait_ms();
        if (timeout == 0 && !wait_for_input(0)) return;
        if (wait_for_input(timeout) && !had_input && !resized) {
            // Readable but nothing came last time either: end of input.
            if (++term.empty_reads > 100) end_on_signal(SIGHUP);
        } else {
            term.empty_reads = 0;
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
    if (n == 0 || !term.in_curses) return;
    std::fwrite(osc.data(), 1, n, stdout);
    std::fflush(stdout);
}

// ---- a recovery copy found at the start -------------------------------------------------

// Asked on the terminal as it was before the editor's screen, with one key
// read without echo; the screen is taken again afterwards.
pc::RecoveryChoice term_ask_recovery(const pc::RecoveryQuestion& question) {
    const bool whole = question.copy->state == pc::CopyState::whole;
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
    const bool have_modes = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (have_modes) {
        termios mode = saved;
        mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }
    pc::RecoveryChoice choice = pc::RecoveryChoice::keep;
    for (bool chosen = false; !chosen;) {
        unsigned char c = 0;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The terminal is gone: nothing was changed.
            if (have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
            pc::end_process(128 + SIGHUP);
        }
        chosen = true;
        if (c == 'q' || c == 'Q') {
            choice = pc::RecoveryChoice::quit;
        } else if (!whole) {
            choice = pc::RecoveryChoice::keep;
        } else if (c == 'r' || c == 'R') {
            choice = pc::RecoveryChoice::recover;
        } else if (c == 'd' || c == 'D') {
            choice = pc::RecoveryChoice::discard;
        } else {
            chosen = false;
        }
    }
    if (have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputs("\n", stdout);
    if (choice != pc::RecoveryChoice::quit) enter_curses();
    return choice;
}

}  // namespace

bool attach_term_host() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    pc::HostLink link;
    link.wait_for_key = term_wait_for_key;
    link.video_mode_changed = term_video_mode_changed;
    link.process_ending = term_process_ending;
    link.ask_recovery = term_ask_recovery;
    link.clipboard_written = term_clipboard_written;
    pc::attach_host(link);
    return true;
}

}  // namespace hosts
