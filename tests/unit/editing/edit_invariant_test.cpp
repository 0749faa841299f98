// Random editing against a model of the document: after every command the
// bytes must be the model's, LineTable up to layout_resume_line must be a
// fresh layout of the text, the cursor must be where the command puts it
// and on the screen, and the text rows must show exactly what a full
// redraw would show, with one cursor mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "control/key_loop.h"
#include "control/typing.h"
#include "editing/cursor_movement.h"
#include "editing/insert_delete.h"
#include "editing/line_commands.h"
#include "editing/undo_redo.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "screen/cursor_mark.h"
#include "screen/row_drawing.h"
#include "screen/text_rows.h"
#include "support/encoding.h"
#include "support/screen_fixture.h"
#include "text/edit_journal.h"
#include "text/geometry.h"

namespace {

using namespace tav;

// Cells whose last pixel column is blank: the cursor mark lies on the last
// column of the cell before the cursor, so erasing it there never takes a
// pixel of a character, and the screen can be held to a full redraw.
std::string blank_edged_font(int count) {
    std::string f = test::fixture_font(count);
    for (char& b : f) b = static_cast<char>(b & 0xFE);
    return f;
}
std::string blank_edged_charset() {
    std::string s = test::fixture_charset();
    for (char& b : s) b = static_cast<char>(b & 0xFE);
    return s;
}

struct FreshLine {
    std::uint16_t start;
    std::uint8_t chars;
};

// The layout of the whole text from scratch, last line's extra count and
// sentinel included.
std::vector<FreshLine> fresh_layout() {
    std::vector<FreshLine> lines;
    std::uint16_t s = 0;
    for (int i = 0; i <= last_table_line; ++i) {
        LaidOutLine l = lay_out_line(s);
        lines.push_back({s, l.chars});
        s = l.next_start;
        if (s >= text_length) {
            lines.back().chars = static_cast<std::uint8_t>(l.chars + 1);
            lines.push_back({s, 0});
            break;
        }
    }
    return lines;
}

std::string text() {
    return std::string(reinterpret_cast<const char*>(TextBuffer), text_length);
}

// Bytes of the character that begins at p, as every walk groups them.
std::size_t char_width(const std::string& t, std::size_t p) {
    auto b = static_cast<std::uint8_t>(t[p]);
    if (is_lead_byte(b) && p + 3 < t.size()) return 2;
    if (b == 0x0D && p + 1 < t.size() && t[p + 1] == '\n') return 2;
    return 1;
}

class EditInvariant : public screen_test::ScreenFixture {
  protected:
    std::string model;  // what the document must hold, end marker included
    std::string what;   // the command just run, for messages

    void SetUp() override {
        ScreenFixture::SetUp();
        test::write_file(dir.file("edged.bin"), blank_edged_charset());
        setenv("TAV_CHARSET", dir.file("edged.bin").c_str(), 1);
        pc::reset_charset();
        install_font(blank_edged_font(screen_test::fixture_glyphs));
        kana_mode = 0;
        reset_line_commands();
    }

    void start(const std::string& document) {
        model = document + "\r\n";
        pc::video_memory.fill(0);  // a new document on a fresh screen
        install_text(model);
        top_line = 0;
        cursor_line = 0;
        cursor_column = 0;
        locate_cursor();
        redraw_text(redraw_all);
        check();
    }

    void check() {
        ASSERT_EQ(text(), model) << what;
        const std::vector<FreshLine> fresh = fresh_layout();
        ASSERT_GE(layout_resume_line, 0) << what;
        ASSERT_EQ(line_count, layout_resume_line + 1) << what;
        ASSERT_LT(static_cast<std::size_t>(layout_resume_line), fresh.size()) << what;
        for (int i = 0; i <= layout_resume_line; ++i) {
            ASSERT_EQ(line_start[i], fresh[static_cast<std::size_t>(i)].start)
                << what << " line " << i;
            ASSERT_EQ(line_chars[i], fresh[static_cast<std::size_t>(i)].chars)
                << what << " line " << i;
        }
        if (static_cast<std::size_t>(layout_resume_line) + 2 == fresh.size()) {
            ASSERT_EQ(line_start[line_count], text_length) << what;
        }
        ASSERT_LE(top_line, cursor_line) << what;
        ASSERT_LE(cursor_line, top_line + 10) << what;
        ASSERT_LT(cursor_line, line_count) << what;
        ASSERT_EQ(mark_depth, 1) << what;
        check_screen(fresh);
    }

    // The text rows as a full redraw shows them, with the mark at the
    // cursor; the screen is given back afterwards.
    void check_screen(const std::vector<FreshLine>& fresh) {
        const auto shown = pc::video_memory;
        const std::int16_t saved_cursor_line = cursor_line;
        pc::video_memory.fill(0);
        const int lines = static_cast<int>(fresh.size()) - 1;
        for (int r = 0; r < status_row; ++r) {
            const int i = top_line + r;
            if (i >= lines) break;
            const auto n = static_cast<std::size_t>(i);
            draw_row_text(TextBuffer + fresh[n].start,
                          static_cast<std::int16_t>(fresh[n + 1].start - fresh[n].start),
                          static_cast<std::int16_t>(r), whole_row_mode);
        }
        pc::set_color(1);
        pc::move_to(left_x + cursor_x - 1, top_y + cursor_y);
        pc::line_to(left_x + cursor_x - 1, top_y + cursor_y + 15);
        const auto expected = pc::video_memory;
        pc::video_memory = shown;
        cursor_line = saved_cursor_line;
        for (int y = 0; y < 180; ++y) {
            for (int b = 0; b < 80; ++b) {
                const std::size_t o = pc::video_offset(8 * b, y);
                ASSERT_EQ(shown[o], expected[o])
                    << what << ": pixel line " << y << " x " << 8 * b << " top " << top_line
                    << " cursor " << cursor_line << ":" << cursor_column;
            }
        }
    }

    // ---- the commands, each with what it must do to the model --------------
    void insert(const std::string& s) {
        const std::uint16_t at = cursor_offset;
        what = "insert " + printable(s) + " at " + std::to_string(at);
        if (s.size() == 1 && static_cast<std::uint8_t>(s[0]) >= 0x20 &&
            !is_lead_byte(static_cast<std::uint8_t>(s[0]))) {
            type_char(static_cast<std::uint8_t>(s[0]));
        } else if (s == "\r\n") {
            type_char(0x0D);
        } else if (s == "\t") {
            type_char(0x09);
        } else {
            insert_text(reinterpret_cast<const std::uint8_t*>(s.c_str()));
        }
        model.insert(at, s);
        expect_cursor_at(static_cast<std::uint16_t>(at + s.size()));
    }

    void backspace() {
        const std::uint16_t at = cursor_offset;
        what = "backspace at " + std::to_string(at);
        type_char(0x08);
        if (at > 0) {
            std::size_t p = 0, before = 0;
            while (p < at) {
                before = p;
                p += char_width(model, p);
            }
            model.erase(before, at - before);
            expect_cursor_at(static_cast<std::uint16_t>(before));
        }
    }

    void take(std::int16_t copy_only) {
        // The range is the cursor's display line; on the text's last line
        // it stops before the end marker, and a last line holding only the
        // end marker takes the line before it.
        const std::vector<FreshLine> fresh = fresh_layout();
        const std::size_t line = static_cast<std::size_t>(cursor_line);
        std::size_t start = fresh[line].start, end = fresh[line + 1].start;
        if (line + 2 == fresh.size()) {
            end = model.size() - 2;
            if (start == end && line > 0) start = fresh[line - 1].start, end = fresh[line].start;
        }
        what = std::string(copy_only ? "copy" : "delete") + " line " + std::to_string(line);
        take_line(copy_only);
        ASSERT_EQ(static_cast<std::size_t>(clip_length), end - start) << what;
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(line_clipboard.data())),
                  model.substr(start, end - start))
            << what;
        if (!copy_only) model.erase(start, end - start);
        expect_cursor_at(static_cast<std::uint16_t>(start));
    }

    void paste() {
        what = "paste";
        if (clip_length == 0) {
            paste_line();
            return;
        }
        const std::uint16_t at = line_start[cursor_line];
        paste_line();
        model.insert(at, reinterpret_cast<const char*>(line_clipboard.data()));
        expect_cursor_at(static_cast<std::uint16_t>(at + clip_length));
    }

    void expect_cursor_at(std::uint16_t offset) {
        // A cursor at the very end stays on the final CR; one inside a
        // character (an inserted lead byte took the byte after it) stands
        // after that character.
        if (offset > text_length - 2) offset = static_cast<std::uint16_t>(text_length - 2);
        std::size_t p = 0;
        while (p < offset) p += static_cast<std::size_t>(char_width(model, p));
        offset = static_cast<std::uint16_t>(p);
        EXPECT_EQ(cursor_offset, offset)
            << what << " cursor " << cursor_line << ":" << cursor_column;
    }

    void random_command(std::mt19937& random);
    void random_move(std::mt19937& random);

    static std::string printable(const std::string& s) {
        std::string r;
        for (unsigned char c : test::bytes_of(s)) {
            if (c >= 0x20 && c < 0x7F) {
                r += static_cast<char>(c);
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "<%02X>", c);
                r += hex;
            }
        }
        return r;
    }
};

// Documents with every shape the layout knows: wrapped lines, TABs near
// the right edge, lone CRs and LFs, double-byte characters filling lines
// to 632, CRs at x = 624, and a lead byte just before the end marker.
std::vector<std::string> documents() {
    const std::string db = "\x82\xA0";
    std::string a77(77, 'a'), a72(72, 'b');
    std::string db38;
    for (int i = 0; i < 38; ++i) db38 += db;
    return {
        "",
        "abc\r\ndef\r\n\r\nghi",
        a77 + "x\r\n" + a72 + "\tz\r\n" + db38 + "a\r\n" + db38 + db + "\r\nend\x82",
        std::string(300, 'q') + "\r\n\r\n" + std::string(150, 'r') + "\rlone\nlf\r\n\t\t\t\x82",
        [] {
            std::string s;
            for (int i = 0; i < 40; ++i)
                s += std::string(static_cast<std::size_t>(i * 7 % 80), 'm') + "\r\n";
            return s + "\x82\xA0\x82";
        }(),
        a72 + "\t" + a77 + "\t\r\n" + db38 + "\t" + db38 + "a" + db + "\x82",
    };
}

// One random command: an insertion of any kind, a Backspace, a line cut,
// copy or paste, or a cursor move.
void EditInvariant::random_command(std::mt19937& random) {
    static const std::string db_chars[] = {"\x82\xA0", "\x88\x9F", "\x81\x40", "\x98\xA0"};
    const int r = static_cast<int>(random() % 100);
    if (r < 22) {
        insert(std::string(1, static_cast<char>('a' + random() % 26)));
    } else if (r < 28) {
        insert(db_chars[random() % 4]);
    } else if (r < 34) {
        insert("\r\n");
    } else if (r < 38) {
        insert("\t");
    } else if (r < 53) {
        backspace();
    } else if (r < 55) {
        insert("\x82");  // a lead byte on its own
    } else if (r < 57) {
        insert("\r");
    } else if (r < 58) {
        insert("\n");
    } else if (r < 60) {
        insert(std::string(static_cast<std::size_t>(1 + random() % 9), 'w'));
    } else if (r < 63) {
        take(0);
    } else if (r < 65) {
        take(1);
    } else if (r < 68) {
        paste();
    } else {
        random_move(random);
    }
}

void EditInvariant::random_move(std::mt19937& random) {
    static void (*const moves[])() = {
        cursor_up, cursor_down, cursor_left, cursor_right, cursor_left, cursor_right, line_home,
        line_end,  page_up,     page_down,   text_top,     text_end,    cursor_up,    cursor_down};
    const std::size_t m = random() % (sizeof moves / sizeof moves[0]);
    what = "move " + std::to_string(m);
    moves[m]();
}

TEST_F(EditInvariant, RandomEditsKeepTableScreenAndCursorRight) {
    std::mt19937 random(20240611);
    const std::vector<std::string> docs = documents();
    for (int round = 0; round < 24; ++round) {
        start(docs[static_cast<std::size_t>(round) % docs.size()]);
        for (int step = 0; step < 250; ++step) {
            random_command(random);
            check();
            if (HasFatalFailure() || HasNonfatalFailure()) {
                FAIL() << "round " << round << " step " << step << ": " << what
                       << "\ntext: " << printable(model);
            }
        }
    }
}

// Undo and redo lay out and redraw only what their change needs: after
// random commands (each its own step), every step undone back to the
// document and made again to the last text keeps the table, the screen
// and the cursor mark as after a full layout and redraw. The cursor is
// moved between steps, so that the undo also starts off its place.
TEST_F(EditInvariant, UndoAndRedoKeepTableScreenAndCursorRight) {
    std::mt19937 random(20270104);
    const std::vector<std::string> docs = documents();
    for (int round = 0; round < 18; ++round) {
        const std::string document = docs[static_cast<std::size_t>(round) % docs.size()];
        start(document);
        allocate_journal();
        reset_journal();
        clear_journal(false);
        ASSERT_TRUE(journal_available());
        std::vector<std::string> texts = {model};  // every text the commands made
        for (int step = 0; step < 40; ++step) {
            journal_key(cursor_offset, cursor_at_wrap_end(), true);
            random_command(random);
            if (model != texts.back()) texts.push_back(model);
            check();
            ASSERT_FALSE(HasFailure()) << "round " << round << " step " << step;
        }
        const std::string last = model;
        int undone = 0;
        for (; model != document + "\r\n"; ++undone) {
            ASSERT_LT(undone, 40) << "round " << round << ": undo never reached the document";
            journal_key(cursor_offset, cursor_at_wrap_end(), true);
            what = "undo " + std::to_string(undone);
            const std::string before = model;
            undo();
            model = text();
            ASSERT_NE(model, before) << what << ": nothing undone";
            ASSERT_NE(std::find(texts.begin(), texts.end(), model), texts.end())
                << what << ": a text no command made: " << printable(model);
            check();
            ASSERT_FALSE(HasFailure()) << "round " << round;
            if (random() % 2 == 0) random_move(random);
            check();
            ASSERT_FALSE(HasFailure()) << "round " << round;
        }
        for (int i = 0; i < undone; ++i) {
            journal_key(cursor_offset, cursor_at_wrap_end(), true);
            what = "redo " + std::to_string(i);
            redo();
            model = text();
            ASSERT_NE(std::find(texts.begin(), texts.end(), model), texts.end())
                << what << ": a text no command made: " << printable(model);
            check();
            ASSERT_FALSE(HasFailure()) << "round " << round;
        }
        EXPECT_EQ(model, last) << "round " << round;
    }
}

// A text of 1025 display lines, as many as LineTable holds: a line end or
// a character that would make a 1026th line is taken back whole, with the
// capacity message (a key takes it away), wherever the cursor stands; the
// table, the screen and the cursor are as before, the text unchanged.
TEST_F(EditInvariant, AnInsertionPastTheTableIsTakenBack) {
    const std::string full_last_line = std::string(1024, '\r') + std::string(77, 'w');
    const struct {
        const char* name;
        std::string document;
        std::int16_t line;  // the cursor's display line, at its column 0
        std::string typed;
    } cases[] = {
        {"line_end_at_the_end", std::string(1024, '\r'), 1024, "\r\n"},
        {"line_end_at_a_line_start", std::string(1024, '\r'), 600, "\r\n"},
        {"line_end_on_the_top_row", std::string(1024, '\r'), 595, "\r\n"},
        {"letter_wrapping_the_last_line", full_last_line, 1024, "w"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.document);
        ASSERT_EQ(modified, 0);
        hide_cursor_mark();
        top_line = 595;
        cursor_line = c.line;
        cursor_column = 0;
        if (cursor_line > top_line + 10) top_line = static_cast<std::int16_t>(cursor_line - 10);
        update_layout(static_cast<std::int16_t>(top_line + 12));
        locate_cursor();
        redraw_text(redraw_all);
        show_cursor_mark();
        check();
        const std::uint16_t at = cursor_offset;
        ASSERT_TRUE(pc::push_key({' ', pc::us_scan_of(' ')}));
        what = std::string("type ") + c.name;
        type_char(c.typed == "w" ? 'w' : 0x0D);
        EXPECT_EQ(modified, 0);
        EXPECT_EQ(cursor_offset, at);
        check();
    }
}

}  // namespace
