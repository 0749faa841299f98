// The terminal's rows, brought up to date with as little output as the
// terminal allows. A row's change is the span from its first to its last
// changed cell (widened to whole characters); when the rest of the row only
// moved right or left by a few cells, as when a character is typed into a
// line or deleted from it, the terminal inserts or deletes those cells
// itself, else the span is written again.
#define NCURSES_NOMACROS
#include "hosts/terminal/term_output.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace hosts {

namespace {

constexpr int most_shifted = 4;             // cells a row may move by through insertion or deletion
constexpr std::size_t sequence_bytes = 23;  // the longest terminal string kept ready
constexpr std::size_t output_bytes = 16384;  // gathered before a write

// A terminal string made ready for a use (a cursor address, an insertion
// of n cells), padding included.
struct Sequence {
    std::array<char, sequence_bytes> text{};
    std::uint8_t size = 0;
    bool made = false;
};

struct TerminalStrings {
    const char* address = nullptr;        // move the cursor to a line and column
    bool ansi_address = false;            // ... as nearly every terminal does: made here
    const char* insert_cells = nullptr;   // insert n blank cells at the cursor
    const char* insert_cell = nullptr;    // insert one
    const char* delete_cells = nullptr;   // delete n cells at the cursor
    const char* delete_cell = nullptr;    // delete one
    const char* reverse_video = nullptr;  // reverse video on
    const char* plain_video = nullptr;    // every attribute off
    const char* erase_line = nullptr;     // blank the line from the cursor on
    std::size_t erase_size = 0;           // its length, for weighing a plan
    bool margin_wraps = false;            // writing the last column moves to the next line
    bool last_column_waits = false;       // ... only when the next character comes
};

struct Output {
    int fd = -1;
    int width = screen_columns;
    int height = screen_rows;
    TerminalStrings strings;
    std::array<TermRow, screen_rows> shown{};  // what the terminal shows
    int cursor_row = -1;                       // where the cursor is; -1: not known
    int cursor_column = -1;
    bool reverse = false;                                 // reverse video is on
    std::size_t used = 0;                                 // bytes gathered in `output_buffer`
    std::array<Sequence, most_shifted + 1> insertions{};  // by the cells inserted
    std::array<Sequence, most_shifted + 1> deletions{};
    // What the bottom right corner shows when it could not be written.
    enum class Corner : std::uint8_t { written, erased, kept } corner = Corner::written;
};
Output out;
// The large parts of the output's state start as zeros, so that they take
// no memory until they are used.
std::array<char, output_bytes> output_buffer{};
std::array<Sequence, screen_rows*(screen_columns + 1)>
    addresses{};  // one column past the picture too

constexpr TermCell blank_cell{};

const char* terminal_string(const char* name) {
    char* text = tigetstr(name);
    return text == reinterpret_cast<char*>(-1) ? nullptr : text;
}

// ---- gathering the output ------------------------------------------------------

void write_all(const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t n = write(out.fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal is gone: its input says so
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
}

void flush_buffer() {
    write_all(output_buffer.data(), out.used);
    out.used = 0;
}

int gather_byte(int c) {
    if (out.used == output_buffer.size()) flush_buffer();
    output_buffer[out.used++] = static_cast<char>(c);
    return c;
}

// A piece gathered is a terminal sequence or one character, far shorter
// than the buffer: after a flush it always fits.
void gather(const char* bytes, std::size_t count) {
    assert(count <= output_buffer.size());
    if (out.used + count > output_buffer.size()) flush_buffer();
    std::memcpy(output_buffer.data() + out.used, bytes, count);
    out.used += count;
}

// tputs expands a string's padding; its bytes are caught here.
std::array<char, sequence_bytes + 1> caught{};
std::size_t caught_size = 0;

int catch_byte(int c) {
    if (caught_size < caught.size()) caught[caught_size++] = static_cast<char>(c);
    return c;
}

// Makes `sequence` from a terminal string with its parameters filled in;
// false when the string is longer than a sequence holds.
bool make_sequence(Sequence& sequence, const char* text) {
    caught_size = 0;
    if (text == nullptr || tputs(text, 1, catch_byte) == ERR || caught_size > sequence_bytes)
        return false;
    std::memcpy(sequence.text.data(), caught.data(), caught_size);
    sequence.size = static_cast<std::uint8_t>(caught_size);
    sequence.made = true;
    return true;
}

void gather_char(std::uint32_t c) {
    std::array<char, 4> bytes{};
    std::size_t count = 0;
    if (c < 0x80) {
        bytes[count++] = static_cast<char>(c);
    } else if (c < 0x800) {
        bytes[count++] = static_cast<char>(0xC0 | c >> 6);
        bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes[count++] = static_cast<char>(0xE0 | c >> 12);
        bytes[count++] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes[count++] = static_cast<char>(0xF0 | c >> 18);
        bytes[count++] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    gather(bytes.data(), count);
}

std::size_t char_size(std::uint32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// ---- the terminal's state --------------------------------------------------------

void gather_number(int n) {
    std::array<char, 12> digits{};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && count < digits.size());
    while (count > 0) gather_byte(digits[--count]);
}

void move_to(int row, int column) {
    if (row == out.cursor_row && column == out.cursor_column) return;
    out.cursor_row = row;
    out.cursor_column = column;
    if (out.strings.ansi_address) {
        gather("\x1b[", 2);
        gather_number(row + 1);
        gather_byte(';');
        gather_number(column + 1);
        gather_byte('H');
        return;
    }
    const bool kept = row >= 0 && row < screen_rows && column >= 0 && column <= screen_columns;
    Sequence* address =
        kept ? &addresses[static_cast<std::size_t>(row * (screen_columns + 1) + column)] : nullptr;
    if (address != nullptr && !address->made)
        make_sequence(*address, tiparm(out.strings.address, row, column));
    if (address != nullptr && address->made) {
        gather(address->text.data(), address->size);
    } else {
        tputs(tiparm(out.strings.address, row, column), 1, gather_byte);
    }
}

void set_reverse(bool on) {
    if (on == out.reverse) return;
    const char* text = on ? out.strings.reverse_video : out.strings.plain_video;
    if (text == nullptr) return;
    tputs(text, 1, gather_byte);
    out.reverse = on;
}

// True when writing a character that ends in `last_column` of `row` would
// scroll the terminal: the bottom right corner of a terminal whose cursor
// moves on at once.
bool would_scroll(int row, int last_column) {
    return row == out.height - 1 && last_column == out.width - 1 && out.strings.margin_wraps &&
           !out.strings.last_column_waits;
}

// The bottom right corner of such a terminal is not written: it is erased
// (without moving the cursor) so that it shows nothing rather than what
// was there, or, where the terminal cannot erase, left as it was.
void keep_corner(int row, int column) {
    if (out.strings.erase_line != nullptr) {
        move_to(row, column);
        tputs(out.strings.erase_line, 1, gather_byte);
        out.corner = Output::Corner::erased;
    } else {
        out.corner = Output::Corner::kept;
    }
}

// Writes cells `from` to `to` of a row (whole characters).
void write_cells(int row, const TermRow& cells, int from, int to) {
    move_to(row, from);
    for (int k = from; k <= to; ++k) {
        const TermCell& cell = cells[static_cast<std::size_t>(k)];
        if ((cell.flags & cell_continuation) != 0) continue;
        const int cell_columns = (cell.flags & cell_wide) != 0 ? 2 : 1;
        if (would_scroll(row, k + cell_columns - 1)) {
            keep_corner(row, k);
            break;
        }
        set_reverse((cell.flags & cell_reverse) != 0);
        gather_char(cell.ch);
        out.cursor_column += cell_columns;
    }
    // At the right margin the terminal's cursor waits or wraps.
    if (out.cursor_column >= out.width) out.cursor_row = out.cursor_column = -1;
}

std::size_t cells_size(const TermRow& cells, int from, int to) {
    std::size_t size = 0;
    for (int k = from; k <= to; ++k) {
        const TermCell& cell = cells[static_cast<std::size_t>(k)];
        if ((cell.flags & cell_continuation) == 0) size += char_size(cell.ch);
    }
    return size;
}

// The terminal string that inserts (or deletes) `n` cells, made ready.
Sequence* shift_sequence(bool insert, int n) {
    Sequence& sequence = (insert ? out.insertions : out.deletions)[static_cast<std::size_t>(n)];
    if (sequence.made) return &sequence;
    const char* many = insert ? out.strings.insert_cells : out.strings.delete_cells;
    const char* one = insert ? out.strings.insert_cell : out.strings.delete_cell;
    if (many != nullptr && make_sequence(sequence, tiparm(many, n))) return &sequence;
    if (one == nullptr || !make_sequence(sequence, one)) return nullptr;
    // The one-cell string n times.
    std::size_t size = sequence.size;
    if (size * static_cast<std::size_t>(n) > sequence_bytes) {
        sequence.made = false;
        return nullptr;
    }
    for (std::size_t i = 1; i < static_cast<std::size_t>(n); ++i)
        std::memcpy(sequence.text.data() + size * i, sequence.text.data(), size);
    sequence.size = static_cast<std::uint8_t>(size * static_cast<std::size_t>(n));
    return &sequence;
}

bool all_blank(const TermRow& cells, int from) {
    for (int k = from; k < screen_columns; ++k)
        if (cells[static_cast<std::size_t>(k)] != blank_cell) return false;
    return true;
}

// A cell as one word, for comparing cells quickly.
std::uint64_t word_of(const TermCell& cell) {
    std::uint64_t word = 0;
    std::memcpy(&word, &cell, sizeof word);
    return word;
}

// True when `count` cells of `a` from `i` are those of `b` from `j`.
bool same_cells(const TermRow& a, int i, const TermRow& b, int j, int count) {
    return std::memcmp(&a[static_cast<std::size_t>(i)], &b[static_cast<std::size_t>(j)],
                       static_cast<std::size_t>(count) * sizeof(TermCell)) == 0;
}

// The cells that differ between two rows: false when none do. Both rows
// hold whole characters (a wide one's right half follows it), so that the
// span begins and ends with whole characters of both.
bool changed_span(const TermRow& before, const TermRow& after, int& from, int& to) {
    if (same_cells(before, 0, after, 0, screen_columns)) return false;
    from = 0;
    while (from < screen_columns && word_of(before[static_cast<std::size_t>(from)]) ==
                                        word_of(after[static_cast<std::size_t>(from)]))
        ++from;
    if (from == screen_columns) return false;
    to = screen_columns - 1;
    while (word_of(before[static_cast<std::size_t>(to)]) ==
           word_of(after[static_cast<std::size_t>(to)]))
        --to;
    return true;
}

// A way to bring a row up to date by inserting `shift` cells at `at`
// (deleting, when `shift` is negative) and then writing the cells that
// still differ.
struct Shift {
    int at = 0;
    int shift = 0;
    Sequence* sequence = nullptr;
    bool rest = false;               // cells still differ after the shift ...
    int rest_from = 0, rest_to = 0;  // ... these
    bool erase_rest = false;         // ... and are blank to the end: erased instead
    bool erase_spill = false;        // cells pushed past the picture are erased there
    std::size_t size = 0;            // bytes written, about
};

constexpr std::size_t address_bytes = 8;  // about a cursor address

// Plans a shift of `shift` cells at `at`, the first changed cell, the
// cells from `at` on being whole characters on both rows; false when the
// terminal cannot make it.
bool plan_shift(const TermRow& before, const TermRow& after, int at, int shift, Shift& plan) {
    const int n = shift > 0 ? shift : -shift;
    if (at + n >= screen_columns) return false;
    if (shift < 0 && (before[static_cast<std::size_t>(at + n)].flags & cell_continuation) != 0)
        return false;  // it would split a wide character
    plan.sequence = shift_sequence(shift > 0, n);
    if (plan.sequence == nullptr) return false;
    plan.at = at;
    plan.shift = shift;
    // What the terminal shows of cell k after the shift (and the cells an
    // insertion makes written): the cells before `at` are the same on both
    // rows.
    auto moved = [&](int k) {
        if (shift > 0) return word_of(before[static_cast<std::size_t>(k - n)]);
        return k + n < screen_columns ? word_of(before[static_cast<std::size_t>(k + n)])
                                      : word_of(blank_cell);
    };
    const int first = shift > 0 ? at + n : at;
    int from = first;
    // Most shifts line the rest of the row up whole, which one comparison
    // of the moved cells tells.
    const bool lined_up =
        shift > 0 ? same_cells(before, first - n, after, first, screen_columns - first)
                  : same_cells(before, first + n, after, first, screen_columns - n - first) &&
                        all_blank(after, screen_columns - n);
    if (lined_up) from = screen_columns;
    while (from < screen_columns && moved(from) == word_of(after[static_cast<std::size_t>(from)]))
        ++from;
    plan.rest = from < screen_columns;
    plan.size = plan.sequence->size + (shift > 0 ? cells_size(after, at, at + n - 1) : 0);
    if (plan.rest) {
        int to = screen_columns - 1;
        while (moved(to) == word_of(after[static_cast<std::size_t>(to)])) --to;
        plan.rest_from = from;
        plan.rest_to = to;
    }
    plan.erase_rest =
        plan.rest && out.strings.erase_line != nullptr && all_blank(after, plan.rest_from);
    if (plan.erase_rest) {
        plan.size += address_bytes + out.strings.erase_size;
    } else if (plan.rest) {
        plan.size += address_bytes + cells_size(after, plan.rest_from, plan.rest_to);
    }
    plan.erase_spill = shift > 0 && out.width > screen_columns && !plan.erase_rest &&
                       !all_blank(before, screen_columns - n);
    if (plan.erase_spill) {
        if (out.strings.erase_line == nullptr) return false;
        plan.size += address_bytes + out.strings.erase_size;
    }
    return true;
}

// Where an insertion or deletion of `n` cells at `at` may as well be made
// further left, toward the cursor, when the cells it moves over are alike
// (a space typed after a space): then the cursor need not move first.
int toward_cursor(int row, const TermRow& cells, int at, int n) {
    if (out.cursor_row != row || out.cursor_column < 0) return at;
    while (at > out.cursor_column && cells[static_cast<std::size_t>(at - 1)].flags == 0 &&
           cells[static_cast<std::size_t>(at - 1)] == cells[static_cast<std::size_t>(at - 1 + n)])
        --at;
    return at;
}

void make_shift(int row, const TermRow& before, const TermRow& after, const Shift& plan) {
    const int n = plan.shift > 0 ? plan.shift : -plan.shift;
    int at = plan.at;
    if (!plan.rest || plan.rest_from > at + n)
        at = toward_cursor(row, plan.shift > 0 ? after : before, at, n);
    move_to(row, at);
    set_reverse(false);
    gather(plan.sequence->text.data(), plan.sequence->size);
    if (plan.shift > 0) write_cells(row, after, at, at + n - 1);
    if (plan.erase_rest) {
        move_to(row, plan.rest_from);
        tputs(out.strings.erase_line, 1, gather_byte);
    } else if (plan.rest) {
        write_cells(row, after, plan.rest_from, plan.rest_to);
    }
    if (plan.erase_spill) {
        move_to(row, screen_columns);
        tputs(out.strings.erase_line, 1, gather_byte);
    }
}

// Brings a row whose cells `from` to `to` changed up to date: by an
// insertion or deletion of a few cells and what then still differs, when
// that writes less than the cells from `from` to `to` again. The cursor is
// taken to stand just after an edit when the update ends (after the cells
// typed, at the cells deleted): a way that leaves it elsewhere pays for a
// cursor address more.
void update_row(int row, const TermRow& before, const TermRow& after, int from, int to) {
    const std::size_t plain = cells_size(after, from, to);
    std::size_t best = 0;
    Shift plan;
    Shift chosen;
    bool shift = false;
    auto consider = [&](int n) {
        // A plan writes at least its terminal string and the cells it
        // inserts: one that cannot come out smaller than the best so far,
        // or than writing the cells, is not worked out.
        const Sequence* sequence = shift_sequence(n > 0, n > 0 ? n : -n);
        if (sequence == nullptr) return;
        const std::size_t least =
            sequence->size + (n > 0 ? cells_size(after, from, from + n - 1) : 0);
        if (least >= plain + address_bytes || (shift && least >= best)) return;
        if (!plan_shift(before, after, from, n, plan)) return;
        const int edit_end = n > 0 ? from + n : from;
        const std::size_t written = plain + (to + 1 != edit_end ? address_bytes : 0);
        const std::size_t size = plan.size + (plan.rest ? address_bytes : 0);
        if (size < written && (!shift || size < best)) {
            best = size;
            chosen = plan;
            shift = true;
        }
    };
    for (int n = 1; n <= most_shifted && from + n < screen_columns; ++n) {
        // Only a shift that lines the first changed cells up is worth planning.
        if (after[static_cast<std::size_t>(from + n)] == before[static_cast<std::size_t>(from)])
            consider(n);
        if (after[static_cast<std::size_t>(from)] == before[static_cast<std::size_t>(from + n)])
            consider(-n);
    }
    if (shift) {
        make_shift(row, before, after, chosen);
    } else {
        write_cells(row, after, from, to);
    }
}

}  // namespace

bool start_term_output(int fd, int width, int height) {
    out.fd = fd;
    set_term_size(width, height);
    TerminalStrings& s = out.strings;
    s.address = terminal_string("cup");
    if (s.address == nullptr) return false;
    // tiparm would cost more than the rest of a key's output.
    s.ansi_address = std::strcmp(s.address, "\x1b[%i%p1%d;%p2%dH") == 0;
    s.insert_cells = terminal_string("ich");
    s.insert_cell = terminal_string("ich1");
    s.delete_cells = terminal_string("dch");
    s.delete_cell = terminal_string("dch1");
    s.reverse_video = terminal_string("rev");
    s.plain_video = terminal_string("sgr0");
    s.erase_line = terminal_string("el");
    s.erase_size = s.erase_line != nullptr ? std::strlen(s.erase_line) : 0;
    if (s.plain_video == nullptr) s.reverse_video = nullptr;  // it could not be turned off
    s.margin_wraps = tigetflag("am") > 0;
    s.last_column_waits = tigetflag("xenl") > 0;
    for (Sequence& sequence : addresses) sequence.made = false;
    for (Sequence& sequence : out.insertions) sequence.made = false;
    for (Sequence& sequence : out.deletions) sequence.made = false;
    term_output_cleared();
    return true;
}

void set_term_size(int width, int height) {
    out.width = width;
    out.height = height;
}

void term_output_cleared() {
    for (TermRow& row : out.shown) row.fill(blank_cell);
    out.cursor_row = out.cursor_column = -1;
    out.reverse = false;
}

void term_output_row(int row, const TermRow& cells) {
    TermRow& before = out.shown[static_cast<std::size_t>(row)];
    int from = 0;
    int to = 0;
    if (!changed_span(before, cells, from, to)) return;
    const TermCell corner = before[screen_columns - 1];
    out.corner = Output::Corner::written;
    update_row(row, before, cells, from, to);
    before = cells;
    if (out.corner == Output::Corner::erased) before[screen_columns - 1] = blank_cell;
    if (out.corner == Output::Corner::kept) before[screen_columns - 1] = corner;
}

void term_output_cursor(int row, int column) {
    move_to(row, column);
}

void term_output_flush() {
    set_reverse(false);
    flush_buffer();
}

}  // namespace hosts
