/*
 * Checks the editor's global text and screen state, partly against a layout and a drawing made
 * afresh. fresh_layout walks the text with lay_out_line; text_model_fault compares the line table
 * with that walk, and text_rows_fault redraws the visible rows from it. Each check returns at the
 * first fault it meets, so its later steps can rely on what the earlier ones established.
 */
#include "support/invariants.h"

#include <array>
#include <cstdio>

#include "platform/graphics.h"
#include "platform/video_memory.h"
#include "screen/cursor_mark.h"
#include "screen/row_drawing.h"
#include "text/geometry.h"
#include "text/text_buffer.h"

namespace test {

namespace {

// The arguments are passed as long, so each conversion in the format must be %ld. A call may leave
// the trailing ones out, and text beyond 199 characters is cut.
std::string say(const char* format, long a = 0, long b = 0, long c = 0) {
    char line[200];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

// A byte of video memory holds eight pixels, so x moves in steps of 8 and a byte of 0 clears all
// eight.
bool row_blank(int row) {
    const int y0 = tav::top_y + tav::row_height * row;
    for (int y = y0; y < y0 + tav::row_height; ++y) {
        for (int x = 0; x < pc::screen_width; x += 8) {
            if (pc::video_memory[pc::video_offset(x, y)] != 0) return false;
        }
    }
    return true;
}

}  // namespace

std::vector<FreshLine> fresh_layout() {
    std::vector<FreshLine> lines;
    std::uint16_t s = 0;
    for (int i = 0; i <= tav::last_table_line; ++i) {
        const tav::LaidOutLine l = tav::lay_out_line(s);
        lines.push_back({s, l.chars});
        if (l.next_start >= tav::text_length) {
            // The last line counts one character more than lay_out_line gave, so 5 becomes 6. The
            // entry after it has 0 characters, which is how callers recognise the sentinel.
            lines.back().chars = static_cast<std::uint8_t>(l.chars + 1);
            lines.push_back({l.next_start, 0});
            break;
        }
        if (l.next_start <= s) {
            // A walk that does not move would never reach the end.
            lines.push_back({l.next_start, 0});
            break;
        }
        s = l.next_start;
    }
    return lines;
}

std::string text_model_fault() {
    using namespace tav;
    if (TextBuffer == nullptr) return "no TextBuffer";
    // The end marker alone takes 2 bytes, so nothing shorter is valid. This has to hold before the
    // reads at text_length - 2 and text_length - 1.
    if (text_length < 2 || text_length > text_capacity + 2) {
        return say("text_length %ld outside 2..16002", text_length);
    }
    if (TextBuffer[text_length - 2] != 0x0D || TextBuffer[text_length - 1] != 0x0A) {
        return say("no end marker CR LF at text_length - 2 (text_length %ld)", text_length);
    }
    const std::vector<FreshLine> fresh = fresh_layout();
    // A sentinel entry follows the last line when the text ends within the
    // table; the lines proper are all the entries before it.
    const bool ends_in_table = fresh.back().chars == 0 && fresh.back().start >= text_length;
    const long lines = static_cast<long>(fresh.size()) - (ends_in_table ? 1 : 0);
    // Keeps the index of the loop below inside the fresh layout.
    if (layout_resume_line < 0 || layout_resume_line >= lines) {
        return say("layout_resume_line %ld outside the %ld lines of the text", layout_resume_line,
                   lines);
    }
    if (line_count != layout_resume_line + 1) {
        return say("line_count %ld but layout_resume_line %ld", line_count, layout_resume_line);
    }
    // Entries after layout_resume_line are not compared here; only the sentinel gets a check of
    // its own further down.
    for (std::int32_t i = 0; i <= layout_resume_line; ++i) {
        const FreshLine& line = fresh[static_cast<std::size_t>(i)];
        if (line_start[i] != line.start) {
            return say("line_start[%ld] is %ld, a fresh layout gives %ld", long{i},
                       long{line_start[i]}, long{line.start});
        }
        if (line_chars[i] != line.chars) {
            return say("line_chars[%ld] is %ld, a fresh layout gives %ld", long{i},
                       long{line_chars[i]}, long{line.chars});
        }
    }
    // The sentinel is due only once the layout has reached the last line: with 3 lines,
    // layout_resume_line 2 requires entry 3 to be (text_length, 0).
    if (ends_in_table && layout_resume_line == lines - 1) {
        const auto e = static_cast<std::int32_t>(lines);
        if (line_start[e] != text_length || line_chars[e] != 0) {
            return say("sentinel after line %ld is (%ld, %ld)", lines - 1, line_start[e],
                       line_chars[e]);
        }
    }
    if (top_line < 0 || cursor_line < top_line || cursor_line > top_line + 10) {
        return say("cursor_line %ld not shown from top_line %ld", cursor_line, top_line);
    }
    // Comes before the next checks because they use cursor_line as an index into the line table.
    if (cursor_line >= line_count) {
        return say("cursor_line %ld not below line_count %ld", cursor_line, line_count);
    }
    // The end marker starts at text_length - 2, which is the furthest the cursor may stand.
    if (cursor_offset < line_start[cursor_line] || cursor_offset > text_length - 2) {
        return say("cursor_offset %ld outside line %ld or the text", cursor_offset, cursor_line);
    }
    if (cursor_column < 0 || cursor_column > line_chars[cursor_line]) {
        return say("cursor_column %ld outside line %ld", cursor_column, cursor_line);
    }
    // With rows 16 pixels high, cursor_line 7 under top_line 5 needs cursor_y 32.
    if (cursor_y != (cursor_line - top_line) * row_height) {
        return say("cursor_y %ld for cursor_line %ld, top_line %ld", cursor_y, cursor_line,
                   top_line);
    }
    if (cursor_x < 0 || cursor_x > text_width) return say("cursor_x %ld off the text", cursor_x);
    return "";
}

std::string screen_fault() {
    using namespace tav;
    for (int y : {0, 1, 2, 3, 196, 197, 198, 199}) {
        for (int x = 0; x < pc::screen_width; x += 8) {
            if (pc::video_memory[pc::video_offset(x, y)] != 0) {
                return say("pixel line %ld drawn at x %ld", y, x);
            }
        }
    }
    if (mark_depth != 1) return say("mark_depth %ld between commands", mark_depth);
    // The mark stands one pixel left of the cursor position. At cursor_x 0 it therefore falls in
    // the last column of the left margin, which is why the margin check below makes an exception
    // for it.
    const int mark_x = left_x + cursor_x - 1;
    const int mark_y = top_y + cursor_y;
    for (int y = mark_y; y < mark_y + row_height; ++y) {
        if (!pc::pixel_at(mark_x, y)) {
            return say("no cursor mark at x %ld, line %ld (cursor_x %ld)", mark_x, y, cursor_x);
        }
    }
    for (int y = 0; y < pc::screen_height; ++y) {
        for (int x = 0; x < left_x; ++x) {
            if (x == mark_x && y >= mark_y && y < mark_y + row_height) continue;
            if (pc::pixel_at(x, y)) return say("margin pixel (%ld, %ld) drawn", x, y);
        }
    }
    // Covers the rows above the status row only, as the status row may draw further right.
    for (int y = top_y; y < top_y + status_row * row_height; ++y) {
        for (int x = left_x + text_width; x < pc::screen_width; ++x) {
            if (pc::pixel_at(x, y)) return say("text row pixel (%ld, %ld) right of the text", x, y);
        }
    }
    return "";
}

std::string text_rows_fault() {
    using namespace tav;
    const std::vector<FreshLine> fresh = fresh_layout();
    const bool ends_in_table = fresh.back().chars == 0 && fresh.back().start >= text_length;
    const int lines = static_cast<int>(fresh.size()) - (ends_in_table ? 1 : 0);
    // draw_row_text draws into video_memory itself, so the screen is copied, cleared and redrawn,
    // then put back before the comparison. An early return below thus leaves the screen as it was.
    const auto shown = pc::video_memory;
    pc::video_memory.fill(0);
    std::array<bool, status_row> compared{};
    for (std::size_t r = 0; r < compared.size(); ++r) {
        const int i = top_line + static_cast<int>(r);
        if (i >= lines) {
            compared[r] = true;  // below the text: blank
            continue;
        }
        const auto n = static_cast<std::size_t>(i);
        // A line's length is the distance to the next entry's start. The last table line of a
        // longer text has no next entry, so its row stays out of the comparison.
        if (n + 1 >= fresh.size()) continue;  // no end offset
        compared[r] = true;
        draw_row_text(TextBuffer + fresh[n].start,
                      static_cast<std::int16_t>(fresh[n + 1].start - fresh[n].start),
                      static_cast<std::int16_t>(r), whole_row_mode);
    }
    // The mark goes on after the rows, as one vertical line a row high: at cursor_y 32 it covers
    // pixel lines top_y + 32 to top_y + 47.
    pc::set_color(1);
    pc::move_to(left_x + cursor_x - 1, top_y + cursor_y);
    pc::line_to(left_x + cursor_x - 1, top_y + cursor_y + row_height - 1);
    const auto expected = pc::video_memory;
    pc::video_memory = shown;
    for (int r = 0; r < status_row; ++r) {
        if (!compared[static_cast<std::size_t>(r)]) continue;
        for (int y = top_y + r * row_height; y < top_y + (r + 1) * row_height; ++y) {
            for (int x = 0; x < pc::screen_width; x += 8) {
                const std::size_t o = pc::video_offset(x, y);
                if (shown[o] != expected[o]) {
                    // The x given is the left edge of the eight pixels that differ, not the exact
                    // pixel.
                    return say("row %ld differs from a full redraw at line %ld, x %ld", r, y, x);
                }
            }
        }
    }
    return "";
}

std::string blank_edged(std::string cells) {
    // Bit 0 is the rightmost of a byte's eight pixels, so 0xFF becomes 0xFE. Each byte is masked,
    // so a glyph two bytes wide loses its eighth column too.
    for (char& b : cells) b = static_cast<char>(b & 0xFE);
    return cells;
}

bool help_screen_shown() {
    const int mark_x = tav::left_x + tav::cursor_x - 1;
    const int mark_y = tav::top_y + tav::cursor_y;
    // Requiring something in row 1 keeps a wholly cleared screen from passing as the help screen.
    return !pc::pixel_at(mark_x, mark_y) && row_blank(0) && row_blank(2) && !row_blank(1);
}

}  // namespace test
