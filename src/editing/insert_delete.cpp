// Every change of the document's bytes: insert_text (the one way text
// enters the document while editing) and delete_chars, both with the
// re-layout walk that lays out again only the display lines the change
// disturbed and redraws only the rows that changed; and the capacity
// message. Which key makes which change is control/typing's; the layout
// rule, the cursor's measure and the moving of the bytes themselves
// (insert_bytes, remove_bytes) are text_buffer's.
#include "editing/insert_delete.h"

#include <cstddef>
#include <cstring>

#include "editing/cursor_movement.h"
#include "platform/keyboard.h"
#include "screen/cursor_mark.h"
#include "screen/row_drawing.h"
#include "screen/text_rows.h"
#include "text/edit_journal.h"
#include "text/geometry.h"
#include "text/sjis_codes.h"
#include "text/text_buffer.h"

namespace tav {

namespace {

// "★作成限界です★(Press a key)"
constexpr char capacity_message[] =
    "\x81\x9a\x8d\xec\x90\xac\x8c\xc0\x8a"
    "E\x82\xc5\x82\xb7\x81\x9a(Press a key)";

struct WalkEnd {
    std::int16_t line;    // first display line the walk did not lay out
    std::uint16_t start;  // where that line starts
};

// Lays out again the display lines from `first` on after an edit that
// moved the text behind it by `shift` bytes, and redraws those on the
// screen (the cursor's row from the cursor on) unless the edit was at a
// line start, where the caller redraws. It stops at the first line whose
// old start, moved by the shift, is where it starts now: from there the
// old layout holds. Only the starts of lines up to `trusted_through` are
// known to be current; later entries may be left from an older text and
// are not taken as proof. It lays out no line after `last`.
WalkEnd relayout_walk(std::int16_t first, std::int32_t shift, std::int16_t trusted_through,
                      std::int16_t last) {
    std::int16_t i = first;
    std::uint16_t p = line_start[i];
    while (p < text_length && i <= last) {
        if (i <= trusted_through && line_start[i] + shift == p) break;
        const std::uint16_t q = p;
        line_start[i] = p;
        const LaidOutLine line = lay_out_line(p);
        p = line.next_start;
        line_chars[i] = line.chars;
        if (i >= top_line && i < top_line + text_rows && cursor_column != 0) {
            draw_row_text(TextBuffer + q, static_cast<std::int16_t>(p - q),
                          static_cast<std::int16_t>(i - top_line), partial_mode);
        }
        ++i;
    }
    return {i, p};
}

// Whether an edit at the start of display line `line` (which began at
// `old_start`) has changed the layout of the line before it: a character
// that now fits at the end of a wrapped line, or one that no longer fits.
bool previous_line_changed(std::int16_t line, std::uint16_t old_start) {
    if (line == 0) return false;
    const LaidOutLine now = lay_out_line(line_start[line - 1]);
    return now.next_start != old_start || now.chars != line_chars[line - 1];
}

// How the cursor follows an edit: by the columns counted, stepping down one
// display line at most (every insertion a key makes, every deletion), or
// onto the offset just after the text however many lines it takes (a
// paste).
enum class CursorStep : std::uint8_t { one_line, after_text };

// Puts the cursor on the character at byte offset `target`, searching the
// display lines from `from` on. With one_line it goes down to that line by
// cursor_down, scrolling as the cursor does. With after_text (a paste) it
// goes there in one step, not by cursor_down, whose inner hide and show
// would leave the mark drawn on a line in between; when that character lies
// below the screen the text is shown with it on the last row, as the
// scrolls of that many cursor_down calls would leave it, but drawn once.
void place_cursor_on_offset(std::uint16_t target, std::int16_t from, CursorStep step) {
    const TextPlace place = place_of_offset(target, from);
    const std::int16_t i = place.line;
    if (step == CursorStep::one_line) {
        while (cursor_line < i) cursor_down();
    } else if (i >= top_line + text_rows) {
        top_line = static_cast<std::int16_t>(i - (text_rows - 1));
        update_layout(static_cast<std::int16_t>(top_line + lines_read_from_top));
        // The whole cursor first: after an edit at a line start has redrawn
        // the rows, this redraw's own show draws the mark where it stands.
        cursor_line = i;
        cursor_column = place.column;
        redraw_text(redraw_all);
    }
    cursor_line = i;
    cursor_column = place.column;
}

// Whether the character just before `at` on display line `line` is a lead
// byte standing alone before the end marker. Text inserted at `at` becomes
// its trail byte, so that character changes too.
bool lone_lead_before(std::uint16_t at, std::int16_t line) {
    std::uint16_t p = line_start[line];
    std::uint16_t last = p;
    while (p < at) {
        last = p;
        p = static_cast<std::uint16_t>(p + char_bytes(p));
    }
    return p == at && last + 1 == at && is_lead_byte(TextBuffer[last]) && !pairs_at(last);
}

// After a walk that reached the end of the text: blanks the rows of the
// lines that the text no longer has (those from the walk's stopping line up
// to the old line count), and with `at_least_one` the stopping line's row
// in any case.
void clear_rows_after_end(const WalkEnd& walk, std::int16_t old_line_count, bool at_least_one) {
    if (walk.start < text_length) return;
    for (std::int16_t i = walk.line; (at_least_one && i == walk.line) || i < old_line_count; ++i) {
        if (i < top_line) continue;
        if (i >= top_line + text_rows) break;
        clear_row(static_cast<std::int16_t>(i - top_line));
    }
}

struct EditEnd {
    bool previous_changed;        // the line before the cursor's took in or lost text
    WalkEnd walk;                 // where the re-layout walk stopped
    std::int16_t old_line_count;  // line_count before the edit
};

// What an insertion and a deletion do alike once the bytes have moved by
// `shift` at `at`: the re-layout walk from the cursor's line (from the line
// before at a line start), the layout of what the text rows show, and the
// redraw of an edit at a line start, from the line before when
// `redraw_previous`, else from the cursor's line. A new insertion walks
// as far as the layout changed, to find whether LineTable still holds the
// text. A deletion only makes fewer lines, and undo and redo only make a
// text the editor held before (`known_to_fit`): everything after the rows
// shown is laid out again when it is needed (layout_resume_line is set
// back to the top here), so their walk stops at the last row, and at a
// line start, where the whole rest of the screen is redrawn, it is not
// made.
EditEnd lay_out_after_edit(std::int16_t line, std::uint16_t at, std::int32_t shift,
                           std::int16_t trusted, bool at_line_start, bool redraw_previous,
                           bool known_to_fit) {
    const bool from_previous = at_line_start && line > 0;
    EditEnd end{};
    end.previous_changed = from_previous && previous_line_changed(line, at);
    end.old_line_count = line_count;
    const auto first = from_previous ? static_cast<std::int16_t>(line - 1) : line;
    if (!known_to_fit) {
        end.walk = relayout_walk(first, shift, trusted, last_table_line);
    } else if (!at_line_start) {
        end.walk = relayout_walk(first, shift, trusted,
                                 static_cast<std::int16_t>(top_line + text_rows - 1));
    } else {
        end.walk = {first, line_start[first]};
    }
    layout_resume_line = top_line > 0 ? static_cast<std::int16_t>(top_line - 1) : 0;
    update_layout(static_cast<std::int16_t>(top_line + lines_read_from_top));
    if (at_line_start) {
        if (line == top_line) {
            if (top_line > 0) --top_line;
            redraw_text(redraw_all);
        } else {
            redraw_text(redraw_previous ? redraw_from_previous : redraw_from_cursor);
        }
    }
    return end;
}

// Undoes an insertion of `n` bytes at `at` whose walk ran past LineTable's
// last line (it only walks that far when the line count changed): the
// bytes go, the layout from display line `first` (whose start the edit did
// not move) and every row are made again, the cursor where it was.
void take_back_insertion(std::uint16_t at, std::size_t n, std::int16_t first, bool was_modified) {
    // The insertion leaves the journal as it leaves the text.
    forget_inserted_tail(static_cast<std::uint16_t>(n));
    const bool was_paused = pause_journal(true);
    remove_bytes(at, static_cast<std::uint16_t>(n));
    pause_journal(was_paused);
    if (!was_modified) mark_saved();
    layout_resume_line = first;
    update_layout(static_cast<std::int16_t>(top_line + lines_read_from_top));
    redraw_text(redraw_all);
    locate_cursor();
}

// The characters of the `n` bytes at `at` when they are at most 38, hold
// no CR, LF or TAB and do not end with a lead byte (so that, whatever the
// line around them, they spread over two display lines at most: a line
// holds 38 characters of any other kind); 0 otherwise.
std::int16_t short_run_chars(std::uint16_t at, std::uint16_t n) {
    constexpr std::int16_t most = 38;
    std::int16_t chars = 0;
    for (std::uint16_t p = at; p < at + n; ++chars) {
        const std::uint8_t b = TextBuffer[p];
        if (chars == most || b == cr_byte || b == lf_byte || b == tab_byte) return 0;
        if (!is_lead_byte(b)) {
            ++p;
        } else if (p + 1 < at + n) {
            p = static_cast<std::uint16_t>(p + 2);
        } else {
            return 0;  // a last lead byte pairs with whatever follows
        }
    }
    return chars;
}

// Where the bytes of an insertion come from: the string given, or the
// journal's step that undo or redo makes again.
enum class Source : std::uint8_t { string, undo_step, redo_step };

void insert_with_step(const std::uint8_t* s, std::size_t n, CursorStep step, Source source) {
    if (text_length + n - 2 > text_capacity) {
        report_capacity_limit();
        return;
    }
    const std::int16_t line = cursor_line;
    const bool at_line_start = cursor_column == 0;
    // At a line start the line before may take in the new text (or lose
    // its last character), so the walk and the redraw start there.
    const bool from_previous = at_line_start && line > 0;
    const std::uint16_t at = cursor_offset;
    const std::int16_t trusted = layout_resume_line;
    // A lone lead byte before the cursor pairs with the first byte
    // inserted: its cell is redrawn as well, and the cursor goes by offset.
    const bool lead_pairs = !at_line_start && n > 0 && lone_lead_before(at, line);

    hide_cursor_mark();
    if (lead_pairs) cursor_x = static_cast<std::int16_t>(cursor_x - half_width_advance);

    const bool was_modified = modified != 0;
    std::int16_t chars = 0;  // characters of the text, for the cursor's step
    if (source == Source::string) {
        insert_bytes(at, s, static_cast<std::uint16_t>(n));
        if (step == CursorStep::one_line) chars = count_chars(s);
    } else {
        open_gap(at, static_cast<std::uint16_t>(n));
        copy_step_bytes(source == Source::undo_step, TextBuffer + at);
        chars = short_run_chars(at, static_cast<std::uint16_t>(n));
        // A short run without line ends or TABs reaches one display line
        // further at most: the cursor steps by its characters, as after
        // typing. Anything else goes by the offset after it.
        if (chars > 0) step = CursorStep::one_line;
    }

    const EditEnd end = lay_out_after_edit(line, at, static_cast<std::int32_t>(n), trusted,
                                           at_line_start, from_previous, source != Source::string);
    if (end.walk.line > last_table_line && end.walk.start < text_length) {
        // More display lines than LineTable holds, and the text past them
        // out of the cursor's reach: the text goes back to what it was.
        take_back_insertion(at, n, from_previous ? static_cast<std::int16_t>(line - 1) : line,
                            was_modified);
        show_cursor_mark();
        report_capacity_limit();
        return;
    }
    // An inserted lead byte takes the byte after it, a CR too: the text
    // can end up a display line shorter.
    clear_rows_after_end(end.walk, end.old_line_count, false);
    const auto after = static_cast<std::uint16_t>(at + n);
    if (step == CursorStep::after_text) {
        place_cursor_on_offset(after, static_cast<std::int16_t>(line > 0 ? line - 1 : 0), step);
    } else if (end.previous_changed || lead_pairs) {
        // The columns no longer count from where the text went in: the
        // cursor goes by the offset just after it instead.
        place_cursor_on_offset(after, static_cast<std::int16_t>(lead_pairs ? line : line - 1),
                               step);
    } else {
        cursor_column = static_cast<std::int16_t>(cursor_column + chars);
        if (cursor_column >= line_chars[cursor_line]) {
            cursor_column = static_cast<std::int16_t>(cursor_column - line_chars[cursor_line]);
            cursor_down();
        }
        // A line end put in at the end of a full display line stands alone
        // on the next one (its CR does not fit there): the cursor goes on
        // past it.
        if (n >= 2 && TextBuffer[after - 2] == cr_byte && TextBuffer[after - 1] == lf_byte &&
            (cursor_column != 0 || line_start[cursor_line] != after)) {
            // Column 0 first: the step down draws the mark where it lands.
            cursor_column = 0;
            place_cursor_on_offset(after, cursor_line, CursorStep::one_line);
        }
    }
    show_cursor_mark();
}

// Removes the `n` bytes from offset `at` on (`tab_deleted` when a TAB is
// among them) with the re-layout and redraw every deletion has. `at` is
// the cursor's offset, or lies inside the character at the cursor (undo
// of bytes that paired with a lead byte before them).
void delete_range(std::uint16_t at, std::uint16_t n, bool tab_deleted) {
    if (at + n > text_length - 2) return;

    hide_cursor_mark();
    const std::int16_t line = cursor_line;
    const bool at_line_start = cursor_column == 0;
    const bool from_previous = at_line_start && line > 0;
    const std::uint16_t start = cursor_offset;
    const std::int16_t trusted = layout_resume_line;

    remove_bytes(at, n);

    const EditEnd end = lay_out_after_edit(line, start, -static_cast<std::int32_t>(n), trusted,
                                           at_line_start, from_previous || tab_deleted, true);
    // The text became a display line shorter: blank the row of its old
    // last line.
    clear_rows_after_end(end.walk, end.old_line_count, true);
    if (end.previous_changed)
        place_cursor_on_offset(start, static_cast<std::int16_t>(line - 1), CursorStep::one_line);
    show_cursor_mark();
}

}  // namespace

void insert_text(const std::uint8_t* s) {
    insert_with_step(s, std::strlen(reinterpret_cast<const char*>(s)), CursorStep::one_line,
                     Source::string);
}

void insert_pasted_text(const std::uint8_t* s) {
    insert_with_step(s, std::strlen(reinterpret_cast<const char*>(s)), CursorStep::after_text,
                     Source::string);
}

void insert_journal_bytes(bool to_undo, std::uint16_t n) {
    insert_with_step(nullptr, n, CursorStep::after_text,
                     to_undo ? Source::undo_step : Source::redo_step);
}

void delete_chars(std::int16_t k) {
    // The bytes of the next k characters, never reaching past the text.
    std::uint16_t p = cursor_offset;
    bool tab_deleted = false;
    for (std::int16_t j = 0; j < k && p < text_length; ++j) {
        if (TextBuffer[p] == tab_byte) tab_deleted = true;
        p = static_cast<std::uint16_t>(p + char_bytes(p));
    }
    delete_range(cursor_offset, static_cast<std::uint16_t>(p - cursor_offset), tab_deleted);
}

void delete_bytes(std::uint16_t at, std::uint16_t n) {
    if (at + n > text_length - 2) return;
    bool tab_deleted = false;
    for (std::uint16_t p = at; p < at + n; ++p) {
        if (TextBuffer[p] == tab_byte) tab_deleted = true;
    }
    delete_range(at, n, tab_deleted);
}

std::int16_t count_chars(const std::uint8_t* s) {
    std::int16_t count = 0;
    const std::uint8_t* p = s;
    while (*p != 0) {
        if (is_lead_byte(*p)) {
            // A lead byte just before the zero is a character of its own.
            p += p[1] != 0 ? 2 : 1;
        } else if (*p == cr_byte && p[1] == lf_byte) {
            p += 2;
        } else {
            ++p;
        }
        ++count;
    }
    return count;
}

void report_capacity_limit() {
    draw_status(capacity_message);
    (void)read_console_char();
    flush_keys();
    clear_row(status_row);
}

}  // namespace tav
