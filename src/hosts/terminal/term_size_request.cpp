// The request to enlarge a terminal too small for the picture, in place of
// a cut picture: what size is needed and what size there is, word-wrapped
// to the terminal's width.
#define NCURSES_NOMACROS
#include "hosts/terminal/term_size_request.h"

#include <curses.h>

#include <array>
#include <cstdio>

#include "hosts/shared/screen_reader.h"
#include "hosts/terminal/term_picture.h"

namespace hosts {

namespace {

bool request_shown = false;  // the terminal shows the request

}  // namespace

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
    request_shown = true;
    forget_picture();  // the picture is drawn whole when it comes back
}

bool take_size_request_shown() {
    const bool shown = request_shown;
    request_shown = false;
    return shown;
}

}  // namespace hosts
