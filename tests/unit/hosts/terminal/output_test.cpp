// Drawing rows in a terminal: what goes out for the edits a person makes
// (a letter typed into a line is one insertion of a cell), and, for long
// runs of random edits, that a terminal which carries out what was written
// shows exactly the rows asked for, with nothing past the picture and the
// cursor where it was put. The terminal here is a small model of a VT100-
// like terminal: cursor addressing, insertion and deletion of characters,
// erasing to the end of the line, reverse video, wide characters and the
// right margin's wrap.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "hosts/terminal/term_output.h"

namespace hosts {
// How the assertions print a cell.
void PrintTo(const TermCell& cell, std::ostream* os) {
    *os << "U+" << std::hex << cell.ch << std::dec << " flags " << int(cell.flags);
}
}  // namespace hosts

namespace {

using hosts::cell_continuation;
using hosts::cell_reverse;
using hosts::cell_wide;
using hosts::TermCell;
using hosts::TermRow;

// Wide in the model: the kana and kanji the tests use.
bool is_wide(std::uint32_t c) {
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF60);
}

struct Terminal {
    int width;
    int height;
    bool auto_margins;
    bool margin_waits;
    std::vector<TermCell> cells;
    int row = 0;
    int column = 0;
    bool pending_wrap = false;
    bool reverse = false;
    std::string fault;  // what the terminal could not take

    Terminal(int w, int h, bool am, bool xenl)
        : width(w),
          height(h),
          auto_margins(am),
          margin_waits(xenl),
          cells(static_cast<std::size_t>(w * h)) {}

    TermCell& at(int r, int c) { return cells[static_cast<std::size_t>(r * width + c)]; }

    void scroll() {
        cells.erase(cells.begin(), cells.begin() + width);
        cells.resize(static_cast<std::size_t>(width * height));
    }

    void new_line() {
        column = 0;
        if (++row == height) {
            row = height - 1;
            scroll();
        }
    }

    // A wide character losing one of its halves loses both.
    void break_pair(int c) {
        if (c < 0 || c >= width) return;
        if ((at(row, c).flags & cell_continuation) != 0 && c > 0) at(row, c - 1) = TermCell{};
        if ((at(row, c).flags & cell_wide) != 0 && c + 1 < width) at(row, c + 1) = TermCell{};
    }

    void print(std::uint32_t ch) {
        const int w = is_wide(ch) ? 2 : 1;
        if (pending_wrap) {
            pending_wrap = false;
            new_line();
        }
        if (column + w > width) new_line();
        break_pair(column);
        if (w == 2) break_pair(column + 1);
        const std::uint8_t attribute = reverse ? cell_reverse : 0;
        at(row, column) =
            TermCell{ch, static_cast<std::uint8_t>(attribute | (w == 2 ? cell_wide : 0))};
        if (w == 2)
            at(row, column + 1) =
                TermCell{0, static_cast<std::uint8_t>(attribute | cell_continuation)};
        column += w;
        if (column >= width && auto_margins) {
            if (margin_waits) {
                column = width - 1;
                pending_wrap = true;
            } else {
                new_line();
            }
        } else if (column >= width) {
            column = width - 1;
        }
    }

    void control(char final, const std::vector<int>& p) {
        auto param = [&](std::size_t i, int fallback) {
            return i < p.size() && p[i] > 0 ? p[i] : fallback;
        };
        pending_wrap = false;
        switch (final) {
            case 'H':
                row = param(0, 1) - 1;
                column = param(1, 1) - 1;
                if (row >= height || column >= width) fault = "cursor address off the screen";
                break;
            case '@': {
                const int n = param(0, 1);
                auto line = cells.begin() + row * width;
                std::move_backward(line + column, line + width - std::min(n, width - column),
                                   line + width);
                std::fill(line + column, line + std::min(width, column + n), TermCell{});
                break;
            }
            case 'P': {
                const int n = param(0, 1);
                auto line = cells.begin() + row * width;
                std::move(line + std::min(width, column + n), line + width, line + column);
                std::fill(line + width - std::min(n, width - column), line + width, TermCell{});
                break;
            }
            case 'K':
                for (int c = column; c < width; ++c) at(row, c) = TermCell{};
                break;
            case 'm':
                if (p.empty()) reverse = false;
                for (int v : p) {
                    if (v == 0) reverse = false;
                    if (v == 7) reverse = true;
                }
                break;
            default:
                fault = std::string("an unexpected control ") + final;
        }
    }

    void take(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                std::vector<int> p;
                int value = 0;
                bool any = false;
                i += 2;
                while (i < bytes.size() &&
                       (std::isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';')) {
                    if (bytes[i] == ';') {
                        p.push_back(any ? value : 0);
                        value = 0;
                        any = false;
                    } else {
                        value = value * 10 + (bytes[i] - '0');
                        any = true;
                    }
                    ++i;
                }
                if (any || !p.empty()) p.push_back(any ? value : 0);
                if (i < bytes.size()) control(bytes[i++], p);
            } else if (b == 0x1B && i + 2 < bytes.size() && bytes[i + 1] == '(') {
                i += 3;  // a character set chosen: ASCII
            } else if (b == 0x0F || b == 0) {
                ++i;  // shift-in, padding
            } else if (b < 0x20 || b == 0x7F) {
                fault = "an unexpected control byte " + std::to_string(b);
                ++i;
            } else {
                std::uint32_t c = b;
                int more = 0;
                if (b >= 0xF0) {
                    c = b & 0x07;
                    more = 3;
                } else if (b >= 0xE0) {
                    c = b & 0x0F;
                    more = 2;
                } else if (b >= 0xC0) {
                    c = b & 0x1F;
                    more = 1;
                }
                ++i;
                for (; more > 0 && i < bytes.size(); --more) c = c << 6 | (bytes[i++] & 0x3F);
                print(c);
            }
        }
    }
};

// Runs the output into a pipe, as a terminal of the given type and size.
class TermOutput : public ::testing::Test {
  protected:
    int pipe_fds[2] = {-1, -1};

    void start(const char* type, int width, int height) {
        ASSERT_EQ(pipe(pipe_fds), 0);
        fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
        int error = 0;
        ASSERT_EQ(setupterm(type, pipe_fds[1], &error), OK) << type;
        ASSERT_TRUE(hosts::start_term_output(pipe_fds[1], width, height));
    }

    void TearDown() override {
        for (int& fd : pipe_fds) {
            if (fd >= 0) close(fd);
            fd = -1;
        }
        if (cur_term != nullptr) del_curterm(cur_term);
    }

    std::string written() {
        hosts::term_output_flush();
        std::string bytes;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        return bytes;
    }
};

TermRow row_of(const std::u32string& text, int from = 1) {
    TermRow row{};
    std::size_t k = static_cast<std::size_t>(from);
    for (char32_t c : text) {
        if (k >= row.size()) break;
        if (is_wide(c) && k + 1 < row.size()) {
            row[k++] = TermCell{c, cell_wide};
            row[k++] = TermCell{0, cell_continuation};
        } else {
            row[k++] = TermCell{c, 0};
        }
    }
    return row;
}

// What goes out for one change of a row, on an xterm 100 columns wide: the
// cursor stands where the editor's cursor is, just after the change.
TEST_F(TermOutput, WritesOnlyWhatAnEditChanges) {
    struct Case {
        const char* what;
        std::u32string before;
        std::u32string after;
        int cursor;  // column of the cursor before the change (row 5)
        const char* bytes;
        int cursor_after;
    };
    const Case cases[] = {
        {"a letter typed into a line", U"the lazy dog↵", U"thxe lazy dog↵", 3, "\x1b[1@x", 4},
        {"a kana typed into a line", U"the lazy dog↵", U"thあe lazy dog↵", 3, "\x1b[2@あ", 5},
        {"a letter deleted before the cursor", U"thxe lazy dog↵", U"the lazy dog↵", 3, "\x1b[1P",
         3},
        {"a space typed after a space", U"a  b↵", U"a   b↵", 3, "\x1b[1@ ", 4},
        {"a letter typed at the end of the line", U"dog↵", U"dogs↵", 4, "\x1b[1@s", 5},
        {"a letter replaced", U"dog↵", U"dig↵", 2, "i", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start("xterm-256color", 100, 30);
        hosts::term_output_row(5, row_of(c.before));
        hosts::term_output_cursor(5, c.cursor);
        written();
        hosts::term_output_row(5, row_of(c.after));
        hosts::term_output_cursor(5, c.cursor_after);
        EXPECT_EQ(written(), c.bytes);
        TearDown();
    }
}

struct TerminalType {
    const char* name;
    int width;
    int height;
    bool auto_margins;
    bool margin_waits;
};

// A random edit of a row, of the kinds the editor makes: characters typed
// in or deleted (the rest of the row moving), characters replaced, the
// row's end cut, reverse-video cells.
TermRow edit(const TermRow& row, std::mt19937& random) {
    static const char32_t chars[] = {U'a', U'b', U' ', U'↵', U'あ', U'漢', U'ｱ', U'?', U'.'};
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<TermCell> cells;
    for (std::size_t k = 0; k < row.size();) {
        // Split into characters so that an edit keeps wide ones whole.
        if ((row[k].flags & cell_wide) != 0) {
            cells.push_back(row[k]);
            k += 2;
        } else {
            cells.push_back(row[k++]);
        }
    }
    auto random_cell = [&] {
        char32_t c = chars[pick(static_cast<int>(std::size(chars)))];
        std::uint8_t flags = is_wide(c) ? cell_wide : 0;
        if ((c == U'?' || c == U'.') && pick(2) == 0) flags |= cell_reverse;
        return TermCell{c, flags};
    };
    const int at = pick(static_cast<int>(cells.size()) + 1);
    switch (pick(5)) {
        case 0:
        case 1:
            for (int n = 1 + pick(3); n > 0; --n)
                cells.insert(cells.begin() + std::min<int>(at, static_cast<int>(cells.size())),
                             random_cell());
            break;
        case 2:
            for (int n = 1 + pick(3); n > 0 && at < static_cast<int>(cells.size()); --n)
                cells.erase(cells.begin() + at);
            break;
        case 3:
            for (int n = 1 + pick(6), k = at; n > 0 && k < static_cast<int>(cells.size()); --n, ++k)
                cells[static_cast<std::size_t>(k)] = random_cell();
            break;
        default:
            cells.resize(
                static_cast<std::size_t>(std::min<int>(at, static_cast<int>(cells.size()))));
    }
    TermRow result{};
    std::size_t k = 0;
    for (const TermCell& cell : cells) {
        if ((cell.flags & cell_wide) != 0) {
            if (k + 2 > result.size()) break;
            result[k++] = cell;
            result[k++] = TermCell{
                0, static_cast<std::uint8_t>(cell_continuation | (cell.flags & cell_reverse))};
        } else {
            if (k + 1 > result.size()) break;
            result[k++] = cell;
        }
    }
    // The cell continuing a wide one carries no reverse flag of its own in
    // the rows drawn; keep the model's and the row's the same.
    for (TermCell& cell : result)
        if ((cell.flags & cell_continuation) != 0) cell.flags = cell_continuation;
    return result;
}

TEST_F(TermOutput, AModelTerminalShowsEveryRowAsAsked) {
    const TerminalType types[] = {
        {"xterm-256color", 100, 30, true, true},
        {"screen", 80, 12, true, true},
        {"ansi", 80, 12, true, false},  // wraps at once: the last corner is never written
        {"vt102", 81, 24, true, true},  // no insertion, deletion of one cell, padding
    };
    for (const TerminalType& type : types) {
        SCOPED_TRACE(type.name);
        start(type.name, type.width, type.height);
        Terminal terminal(type.width, type.height, type.auto_margins, type.margin_waits);
        std::vector<TermRow> rows(hosts::screen_rows);
        std::mt19937 random(20261220);
        for (int update = 0; update < 3000; ++update) {
            for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
                const int r = static_cast<int>(random() % hosts::screen_rows);
                rows[static_cast<std::size_t>(r)] = edit(rows[static_cast<std::size_t>(r)], random);
                hosts::term_output_row(r, rows[static_cast<std::size_t>(r)]);
            }
            const int cursor_row = static_cast<int>(random() % hosts::screen_rows);
            const int cursor_column = static_cast<int>(random() % hosts::screen_columns);
            hosts::term_output_cursor(cursor_row, cursor_column);
            const std::string bytes = written();
            terminal.take(bytes);
            ASSERT_EQ(terminal.fault, "") << "update " << update;
            ASSERT_EQ(terminal.row, cursor_row) << "update " << update;
            ASSERT_EQ(terminal.column, cursor_column) << "update " << update;
            for (int r = 0; r < type.height; ++r) {
                for (int c = 0; c < type.width; ++c) {
                    const TermCell shown = terminal.at(r, c);
                    // The last character of the last line, when writing it
                    // would scroll the terminal, shows as it should or not
                    // at all.
                    const bool inside = r < hosts::screen_rows && c < hosts::screen_columns;
                    const TermCell wanted =
                        inside ? rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]
                               : TermCell{};
                    const bool corner = !type.margin_waits && r == type.height - 1 &&
                                        (c == type.width - 1 ||
                                         (c == type.width - 2 && (wanted.flags & cell_wide) != 0));
                    if (corner && shown == TermCell{}) continue;
                    if (inside) {
                        ASSERT_EQ(shown, wanted)
                            << "update " << update << ", row " << r << ", column " << c;
                    } else {
                        ASSERT_EQ(shown, TermCell{}) << "past the picture: update " << update
                                                     << ", row " << r << ", column " << c;
                    }
                }
            }
        }
        TearDown();
    }
}

}  // namespace
