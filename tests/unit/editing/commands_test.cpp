// The cursor commands, typing and deletion, the capacity limit and the line
// commands, as tables: a document, where the cursor is, one command, and
// the text, cursor and redrawn rows that must follow.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "control/key_loop.h"
#include "control/typing.h"
#include "editing/cursor_movement.h"
#include "editing/insert_delete.h"
#include "editing/line_commands.h"
#include "platform/host_link.h"
#include "platform/keyboard.h"
#include "screen/row_drawing.h"
#include "screen/text_rows.h"
#include "support/encoding.h"
#include "support/screen_fixture.h"
#include "text/geometry.h"
#include "text/sjis_codes.h"

namespace {

using namespace tav;

// Builds n lines ending in CR LF; the last CR LF doubles as the end marker, so the last display
// line is n - 1. Each line below line10 is 7 bytes long, which is what substr(28) in the edit
// table relies on to skip the first four.
std::string numbered_lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "line" + std::to_string(i) + "\r\n";
    return s;
}

// The editor's state is global, so a test places it with start, runs one command and then reads
// the globals back. rows_touched only means something after start, which paints the rows it
// inspects.
class Commands : public screen_test::ScreenFixture {
  protected:
    void SetUp() override {
        // The base fixture goes first, then the globals that would otherwise carry over from the
        // test before: kana mode changes what type_char does, a filled clipboard would break
        // paste_before_any_take, and leftover keys would answer a message too early.
        ScreenFixture::SetUp();
        kana_mode = 0;
        reset_line_commands();
        pc::reset_keyboard();
    }

    // The document (end marker included), the first line shown and the
    // cursor; the rows drawn as loading draws them.
    void start(const std::string& document, std::int16_t top, std::int16_t line,
               std::int16_t column) {
        install_text(document);
        top_line = top;
        cursor_line = line;
        cursor_column = column;
        // Has to follow the three assignments, because the cursor's derived position is worked out
        // from the line and column; the redraw in turn needs top_line and the text in place.
        locate_cursor();
        redraw_text(redraw_all);
        // Every row painted, so that a row drawn or blanked shows.
        for (int row = 0; row <= status_row; ++row) {
            pc::set_color(1);
            pc::fill_rectangle(8, test::row_y(row), 638, test::row_y(row) + 15);
        }
    }

    // One letter per text row: '#' for a row drawn or blanked since start,
    // '.' for one left alone. Line 15 of a row holds nothing but blanking.
    static std::string rows_touched() {
        const test::Screen s = test::screen_from_video_memory();
        std::string r;
        // Stops before the status row, so the result has 11 letters, one for each of the text rows
        // 0 to 10.
        for (int row = 0; row < status_row; ++row)
            r += s.pixel(638, test::row_y(row) + 15) ? '.' : '#';
        return r;
    }

    // The live text with its end marker, which is why every expected text in the tables ends in CR
    // LF. The length comes from text_length and not from a terminator.
    static std::string document() {
        return std::string(reinterpret_cast<const char*>(TextBuffer), text_length);
    }
};

// ---- cursor commands --------------------------------------------------------------

struct MoveCase {
    // Becomes part of the test's name, so it must be unique within its table and hold just
    // letters, digits and underscores.
    const char* name;
    std::string text;
    // Lines are display lines counted from the start of the text, not screen rows: the row is line
    // - top and must lie in 0 to 10. Columns count characters, so a double-byte character is one
    // column.
    std::int16_t top, line, column;
    void (*command)();
    std::int16_t top_after, line_after, column_after;
    const char* rows;  // rows drawn, see rows_touched
};

const std::string a60 = std::string(60, 'a') + "\r\n";
const std::string db5 = "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\r\n";
const std::string wrapped = std::string(80, 'w') + "\r\n";  // lines of 77 and 3 letters
// 35 double-byte characters of 16 pixels take 560 pixels and stay on one display line, long enough
// to have a column 30. The loop is needed because the string constructor can repeat a single char
// but not a pair.
const std::string db_line = [] {
    std::string s;
    for (int i = 0; i < 35; ++i) s += "\x82\xA0";
    return s + "\r\n";
}();

class Move : public Commands, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Move, MovesTheCursorAndRedrawsWhatItMust) {
    const MoveCase& c = GetParam();
    start(c.text, c.top, c.line, c.column);
    c.command();
    EXPECT_EQ(top_line, c.top_after);
    EXPECT_EQ(cursor_line, c.line_after);
    EXPECT_EQ(cursor_column, c.column_after);
    // A move inside the window must leave all rows alone; a full redraw would give the right
    // picture but fail here.
    EXPECT_EQ(rows_touched(), c.rows);
    // The cursor mark's depth has to be back at 1 even when the command had nowhere to go.
    EXPECT_EQ(mark_depth, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Move,
    ::testing::Values(
        MoveCase{"up_on_line_0", "ab\r\ncd\r\n", 0, 0, 1, cursor_up, 0, 0, 1, "..........."},
        MoveCase{"down_on_last", "ab\r\ncd\r\n", 0, 1, 1, cursor_down, 0, 1, 1, "..........."},
        MoveCase{"left_at_start", "ab\r\n", 0, 0, 0, cursor_left, 0, 0, 0, "..........."},
        MoveCase{"right_on_final_cr", "ab\r\n", 0, 0, 2, cursor_right, 0, 0, 2, "..........."},
        MoveCase{"right_on_cr", "ab\r\ncd\r\n", 0, 0, 2, cursor_right, 0, 1, 0, "..........."},
        MoveCase{"left_to_previous_cr", "ab\r\ncd\r\n", 0, 1, 0, cursor_left, 0, 0, 2,
                 "..........."},
        MoveCase{"left_to_wrapped_last", wrapped, 0, 1, 0, cursor_left, 0, 0, 76, "..........."},
        MoveCase{"right_off_wrapped", wrapped, 0, 0, 76, cursor_right, 0, 1, 0, "..........."},
        MoveCase{"end_of_wrapped", wrapped, 0, 0, 3, line_end, 0, 0, 77, "..........."},
        MoveCase{"end_on_cr", "abcd\r\n", 0, 0, 1, line_end, 0, 0, 4, "..........."},
        MoveCase{"home", "abcd\r\n", 0, 0, 3, line_home, 0, 0, 0, "..........."},
        MoveCase{"down_keeps_column", a60 + db_line, 0, 0, 30, cursor_down, 0, 1, 30,
                 "..........."},
        MoveCase{"down_onto_short", a60 + "short\r\n" + a60, 0, 0, 30, cursor_down, 0, 1, 5,
                 "..........."},
        MoveCase{"down_scrolls", numbered_lines(20), 2, 12, 1, cursor_down, 3, 13, 1,
                 "..........#"},
        MoveCase{"up_scrolls", numbered_lines(20), 5, 5, 1, cursor_up, 4, 4, 1, "#.........."},
        MoveCase{"page_up", numbered_lines(30), 5, 12, 0, page_up, 0, 7, 0, "###########"},
        MoveCase{"page_up_at_top", numbered_lines(30), 0, 3, 0, page_up, 0, 3, 0, "..........."},
        MoveCase{"page_down", numbered_lines(29), 0, 2, 1, page_down, 11, 13, 1, "###########"},
        MoveCase{"page_down_to_last_top", numbered_lines(29), 11, 13, 1, page_down, 18, 20, 1,
                 "###########"},
        MoveCase{"page_down_at_last_top", numbered_lines(29), 18, 20, 1, page_down, 18, 20, 1,
                 "..........."},
        MoveCase{"text_end_short", numbered_lines(4), 0, 0, 0, text_end, 0, 3, 5, "###########"},
        MoveCase{"text_end_long", numbered_lines(19), 0, 0, 0, text_end, 8, 18, 6, "###########"},
        MoveCase{"text_top", numbered_lines(30), 12, 15, 3, text_top, 0, 0, 0, "###########"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(Commands, MovesKeepTheColumnNotThePixel) {
    // Column 30 lies at x = 240 among single-byte letters and at x = 480 among double-byte ones,
    // so cursor_x shows which of column and pixel was kept.
    start(a60 + db_line + "12345\r\n" + a60, 0, 0, 30);
    cursor_down();
    EXPECT_EQ(cursor_x, 480);  // column 30 of double-byte characters
    cursor_down();
    EXPECT_EQ(cursor_column, 5);  // the CR of the short line
    // The last line has 60 letters and could take column 30 again; staying at 5 shows that the
    // earlier column is not remembered.
    cursor_down();
    EXPECT_EQ(cursor_column, 5);  // the clamp holds
}

TEST_F(Commands, RedrawFromTheCursorLeavesTheRowsAbove) {
    start(numbered_lines(6), 0, 4, 0);
    redraw_text(redraw_from_cursor);
    EXPECT_EQ(rows_touched(), "....#######");  // line 4, the end marker's line 6, the rest blanked
    // Starting again repaints the rows; without it those drawn by the first redraw would still
    // read as '#'.
    start(numbered_lines(6), 0, 4, 0);
    redraw_text(redraw_from_previous);
    EXPECT_EQ(rows_touched(), "...########");
}

// ---- typing and deleting -------------------------------------------------------------

struct EditCase {
    const char* name;
    std::string text;
    std::int16_t top, line, column;
    // A std::function rather than a plain pointer, because the closures made by key and insert
    // carry a captured argument.
    std::function<void()> command;
    std::string text_after;
    std::int16_t top_after, line_after, column_after;
    const char* rows;
};

class Edit : public Commands, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Edit, ChangesTheTextMovesTheCursorAndRedrawsWhatChanged) {
    const EditCase& c = GetParam();
    start(c.text, c.top, c.line, c.column);
    mark_saved();
    c.command();
    EXPECT_EQ(document(), c.text_after);
    EXPECT_EQ(top_line, c.top_after);
    EXPECT_EQ(cursor_line, c.line_after);
    EXPECT_EQ(cursor_column, c.column_after);
    EXPECT_EQ(rows_touched(), c.rows);
    // Only the empty insertion sets it without changing a byte.
    EXPECT_EQ(modified, c.text_after != c.text || c.name == std::string("empty_insert") ? 1 : 0);
    EXPECT_EQ(mark_depth, 1);
}

// Captures by value, since the closure is run long after this call has returned and a reference to
// c would dangle.
auto key(std::uint8_t c) {
    return [c] { type_char(c); };
}
// Just the pointer is captured, so s must outlive the table; the string literals passed here do.
// No length is handed on, so the text ends at its NUL and cannot contain one.
auto insert(const char* s) {
    return [s] { insert_text(reinterpret_cast<const std::uint8_t*>(s)); };
}

const std::string a77 = std::string(77, 'a');
// 38 characters take 608 pixels. With the left margin of 8 and one letter more the line ends at x
// = 624, where a CR still fits but a further double-byte character wraps.
const std::string db38 = [] {
    std::string s;
    for (int i = 0; i < 38; ++i) s += "\x82\xA0";
    return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, Edit,
    ::testing::Values(
        EditCase{"letter_mid_line", "abcdef\r\nxyz\r\n", 0, 0, 3, key('x'), "abcxdef\r\nxyz\r\n", 0,
                 0, 4, "#.........."},
        EditCase{"letter_at_76", a77 + "\r\n", 0, 0, 76, key('x'), std::string(76, 'a') + "xa\r\n",
                 0, 1, 0, "##........."},
        EditCase{"enter_mid_line", "abcdef\r\nz\r\n", 0, 0, 3, key(0x0D), "abc\r\ndef\r\nz\r\n", 0,
                 1, 0, "###........"},
        EditCase{"enter_at_end", "ab\r\n", 0, 0, 2, key(0x0D), "ab\r\n\r\n", 0, 1, 0,
                 "##........."},
        EditCase{"enter_on_row_10", numbered_lines(15), 0, 10, 2, key(0x0D),
                 "line0\r\nline1\r\nline2\r\nline3\r\nline4\r\nline5\r\nline6\r\nline7\r\nline8\r\n"
                 "line9\r\nli\r\nne10\r\nline11\r\nline12\r\nline13\r\nline14\r\n",
                 1, 11, 0, ".........##"},
        EditCase{"letter_at_row_0_below_top", numbered_lines(20), 3, 3, 0, key('x'),
                 "line0\r\nline1\r\nline2\r\nxline3\r\n" + numbered_lines(20).substr(28), 2, 3, 1,
                 "###########"},
        EditCase{"tab", "ab\r\n", 0, 0, 1, key(0x09), "a\tb\r\n", 0, 0, 2, "#.........."},
        EditCase{
            "ignored_codes", "ab\r\n", 0, 0, 1,
            [] {
                for (std::uint8_t c : test::byte_list{0x00, 0x01, 0x1B, 0x81, 0x9F, 0xE0, 0xFC})
                    type_char(c);
            },
            "ab\r\n", 0, 0, 1, "..........."},
        EditCase{"direct_bytes", "ab\r\n", 0, 0, 1,
                 [] {
                     for (std::uint8_t c :
                          test::byte_list{0x20, 0x7F, 0x80, 0xA0, 0xB1, 0xDF, 0xFD, 0xFF})
                         type_char(c);
                 },
                 "a \x7F\x80\xA0\xB1\xDF\xFD\xFF"
                 "b\r\n",
                 0, 0, 9, "#.........."},
        EditCase{"backspace_at_start", "ab\r\n", 0, 0, 0, key(0x08), "ab\r\n", 0, 0, 0,
                 "..........."},
        EditCase{"backspace_mid", "abc\r\n", 0, 0, 2, key(0x08), "ac\r\n", 0, 0, 1, "##........."},
        EditCase{"backspace_double_byte",
                 "a\x82\xA0"
                 "b\r\n",
                 0, 0, 2, key(0x08), "ab\r\n", 0, 0, 1, "##........."},
        EditCase{"backspace_joins_lines", "ab\r\ncd\r\nef\r\n", 0, 1, 0, key(0x08),
                 "abcd\r\nef\r\n", 0, 0, 2, "###........"},
        EditCase{"backspace_wrapped_previous", std::string(78, 'w') + "\r\n", 0, 1, 0, key(0x08),
                 std::string(77, 'w') + "\r\n", 0, 0, 76, "##........."},
        EditCase{"backspace_tab_at_line_start", "a\r\n\tb\r\n", 0, 1, 1, key(0x08), "a\r\nb\r\n", 0,
                 1, 0, "###########"},
        // A CR at x = 624 that now fits at the end of the line before.
        EditCase{"delete_lets_cr_fit_previous", db38 + "a\x82\xA0\r\nz\r\n", 0, 1, 1, key(0x08),
                 db38 + "a\r\nz\r\n", 0, 0, 39, "###########"},
        // A letter after a line a TAB ended at 584 moves up onto it.
        EditCase{"letter_fits_previous", std::string(72, 'b') + "\tc\r\n", 0, 1, 0, key('x'),
                 std::string(72, 'b') + "x\tc\r\n", 0, 1, 0, "###########"},
        // 39 double-byte characters fill the line and its CR stands alone on
        // the next: Enter at the line's end puts its own CR LF there too,
        // and the cursor goes after it, onto the line that was the CR's.
        EditCase{"enter_at_the_end_of_a_full_line", db38 + "\x82\xA0\r\nz\r\n", 0, 0, 39, key(0x0D),
                 db38 + "\x82\xA0\r\n\r\nz\r\n", 0, 2, 0, "####......."},
        // A lone lead byte before the end marker takes the inserted letter.
        EditCase{"lone_lead_pairs", "ab\x82\r\n", 0, 0, 3, key('@'), "ab\x82@\r\n", 0, 0, 3,
                 "#.........."},
        EditCase{"empty_insert", "ab\r\n", 0, 0, 1, insert(""), "ab\r\n", 0, 0, 1, "..........."}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(Commands, EmptyInsertSetsModified) {
    start("ab\r\n", 0, 0, 1);
    mark_saved();
    insert_text(reinterpret_cast<const std::uint8_t*>(""));
    EXPECT_EQ(modified, 1);
}

TEST_F(Commands, KanaModeHandsAsciiToTheComposition) {
    start("ab\r\n", 0, 0, 1);
    kana_mode = 1;
    // Space and the half-width kana byte go straight into the text in kana mode too; letters are
    // what the composition takes.
    type_char(' ');
    type_char(0xB1);
    EXPECT_EQ(document(),
              "a \xB1"
              "b\r\n");
    // A letter goes to the composition, which reads keys of its own; with
    // Esc waiting it gives up, and nothing has been typed into the text.
    pc::push_key({0x1B, 0x01});
    type_char('a');
    EXPECT_EQ(document(),
              "a \xB1"
              "b\r\n");
    // The waiting Esc is gone, which shows that the composition did run and read it, rather than
    // the letter simply being dropped.
    EXPECT_TRUE(pc::type_ahead_empty());
}

TEST_F(Commands, DeletionRefusesTheEndMarker) {
    start("ab\r\n", 0, 0, 2);
    mark_saved();
    delete_chars(1);
    EXPECT_EQ(document(), "ab\r\n");
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(rows_touched(), "...........");
}

TEST_F(Commands, CapacityCountsBytes) {
    // text_capacity leaves out the end marker's two bytes: this document is text_capacity + 1
    // bytes long with its CR LF, and a full one is text_capacity + 2.
    const std::string short_by_one(text_capacity - 1, 'c');
    start(short_by_one + "\r\n", 0, 0, 0);
    cursor_column = 0;
    type_char('x');  // one byte still fits
    EXPECT_EQ(text_length, text_capacity + 2);
    // Full now: a letter is refused with the message, one key awaited.
    pc::push_key({'q', 0x10});
    // The 'q' answers the message, so this second key is still queued when the message ends; the
    // empty queue checked below shows that it was thrown away and will not move the cursor.
    pc::push_key(pc::keys::up);  // type-ahead that the flush discards
    type_char('y');
    EXPECT_EQ(text_length, text_capacity + 2);
    EXPECT_TRUE(pc::type_ahead_empty());
    // start had painted the status row, so a blank one means that the message was cleared after
    // the key.
    EXPECT_TRUE(test::area_blank(test::screen_from_video_memory(), 8, 180, 638, 195));

    // One byte is free again and the character needs two. It must be refused whole: writing its
    // lead byte alone would make the length text_capacity + 2 and change the first byte.
    start(short_by_one + "\r\n", 0, 0, 0);
    pc::push_key({'q', 0x10});
    insert_text(reinterpret_cast<const std::uint8_t*>("\x82\xA0"));  // two bytes do not
    EXPECT_EQ(text_length, text_capacity + 1);
    EXPECT_EQ(document().substr(0, 1), "c");
}

TEST_F(Commands, CapacityMessageStandsOnTheStatusRowUntilAKey) {
    start(std::string(text_capacity, 'c') + "\r\n", 0, 0, 0);
    // The key the message waits for is the moment to look at the screen.
    static test::Screen seen;
    // The callback runs while the message waits for a key: it keeps the screen as it is then and
    // supplies the key that ends the wait. seen is static so that the lambda can use it without a
    // capture.
    pc::attach_host({[] {
                         seen = test::screen_from_video_memory();
                         pc::push_key({'q', 0x10});
                     },
                     nullptr, nullptr});
    type_char('z');
    // Takes the callback away again, so that a later wait for a key does not run it and receive
    // its 'q'.
    pc::attach_host({});
    // Column 16 holds the parenthesis and column 17 the 'P', at x = 8 + 8 * 17 = 144. Single-byte
    // characters are looked up 4 pixel lines below the row's top at 180, double-byte ones at the
    // top itself.
    EXPECT_EQ(test::fixture_char_at(seen, 8 + 8 * 17, 184),
              'P');  // "(Press a key)" after 16 columns
    EXPECT_EQ(test::fixture_glyph_at(seen, 8, 180), glyph_index(sjis_to_jis(0x819A)));
    EXPECT_TRUE(test::area_blank(test::screen_from_video_memory(), 8, 180, 638, 195));
}

// ---- line commands ----------------------------------------------------------------------

struct LineCase {
    const char* name;
    std::string text;
    std::int16_t top, line, column;
    std::function<void()> command;
    // The clipboard is expected to be filled by deleting as well as by copying. Rows are not part
    // of this table; the redraw after a deletion has a test of its own below.
    std::string text_after, clipboard;
    std::int16_t top_after, line_after, column_after;
};

class LineCommand : public Commands, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineCommand, TakesTheDisplayLine) {
    const LineCase& c = GetParam();
    start(c.text, c.top, c.line, c.column);
    c.command();
    EXPECT_EQ(document(), c.text_after);
    // Read up to its NUL, so this also requires the terminator right after the taken bytes;
    // clip_length is held to the same size separately.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line_clipboard.data())), c.clipboard);
    EXPECT_EQ(clip_length, static_cast<std::int16_t>(c.clipboard.size()));
    EXPECT_EQ(top_line, c.top_after);
    EXPECT_EQ(cursor_line, c.line_after);
    EXPECT_EQ(cursor_column, c.column_after);
    EXPECT_EQ(mark_depth, 1);
}

// Copying and deleting are one function told apart by its argument. The wrappers give both the
// no-argument shape that the table's command field calls.
auto copy_line = [] { take_line(copy_the_line); };
auto delete_line = [] { take_line(cut_the_line); };

// The unit is the display line: delete_wrapped takes 77 letters without a CR LF and leaves "tail".
// On the last line the range stops before the end marker, so "abc" goes and an empty line stays;
// if that line is already empty, the line before is taken instead. The cursor ends at column 0 of
// what follows, except where the following CR moves up: after the 38 double-byte characters and
// the 'a' it sits at column 39 of the line above, and the window follows if that line was off the
// screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineCommand,
    ::testing::Values(
        LineCase{"copy_middle", "x\r\nabc\r\ny\r\n", 0, 1, 2, copy_line, "x\r\nabc\r\ny\r\n",
                 "abc\r\n", 0, 1, 0},
        LineCase{"delete_middle", "x\r\nabc\r\ny\r\n", 0, 1, 2, delete_line, "x\r\ny\r\n",
                 "abc\r\n", 0, 1, 0},
        LineCase{"delete_wrapped", std::string(77, 'w') + "tail\r\n", 0, 0, 5, delete_line,
                 "tail\r\n", std::string(77, 'w'), 0, 0, 0},
        LineCase{"delete_last_with_chars", "x\r\nabc\r\n", 0, 1, 1, delete_line, "x\r\n\r\n", "abc",
                 0, 1, 0},
        LineCase{"delete_at_empty_last", "x\r\nab\r\n\r\n", 0, 2, 0, delete_line, "x\r\n\r\n",
                 "ab\r\n", 0, 1, 0},
        LineCase{"copy_empty_document", "\r\n", 0, 0, 0, copy_line, "\r\n", "", 0, 0, 0},
        LineCase{"delete_empty_document", "\r\n", 0, 0, 0, delete_line, "\r\n", "", 0, 0, 0},
        // On row 10 the step to the right scrolls: the command ends on row 9.
        LineCase{"copy_on_row_10", numbered_lines(15), 0, 10, 0, copy_line, numbered_lines(15),
                 "line10\r\n", 1, 10, 0},
        // The empty last line on row 0 steps back above the screen.
        LineCase{"delete_empty_last_on_row_0", numbered_lines(12) + "\r\n", 12, 12, 0, delete_line,
                 numbered_lines(11) + "\r\n", "line11\r\n", 11, 11, 0},
        // What moves up fits at the end of the wrapped line before (the CR
        // at x = 624): the cursor goes onto it, on the line above.
        LineCase{"delete_into_previous", db38 + "a\x82\xA0\r\n\r\nz\r\n", 0, 1, 0, delete_line,
                 db38 + "a\r\nz\r\n", "\x82\xA0\r\n", 0, 0, 39},
        LineCase{"delete_into_previous_on_row_0", "q\r\n" + db38 + "a\x82\xA0\r\n\r\nz\r\n", 2, 2,
                 0, delete_line, "q\r\n" + db38 + "a\r\nz\r\n", "\x82\xA0\r\n", 1, 1, 39},
        LineCase{"paste_before_any_take", "ab\r\n", 0, 0, 1, paste_line, "ab\r\n", "", 0, 0, 1}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(Commands, DeletedLineComesBackTwiceAboveTheCursor) {
    start("one\r\ntwo\r\nthree\r\n", 0, 1, 1);
    take_line(cut_the_line);
    paste_line();
    paste_line();
    EXPECT_EQ(document(), "one\r\ntwo\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(cursor_line, 3);
    EXPECT_EQ(cursor_column, 0);
    // Repeated Ctrl+D at the empty last line removes the lines above it.
    start("a\r\nb\r\n\r\n", 0, 2, 0);
    take_line(cut_the_line);
    take_line(cut_the_line);
    EXPECT_EQ(document(), "\r\n");
    EXPECT_EQ(cursor_line, 0);
}

TEST_F(Commands, DeleteLineRedrawsFromTheCursorAndBlanksBelowTheText) {
    start("x\r\nabc\r\ny\r\n", 0, 1, 0);
    take_line(cut_the_line);
    // Row 0 holds the line before, drawn as well; rows from 2 on are blank.
    EXPECT_EQ(rows_touched(), "###########");
    const test::Screen s = test::screen_from_video_memory();
    // These rows were painted by start, so finding them blank shows that the deletion cleared them
    // down to row 10.
    EXPECT_TRUE(test::area_blank(s, 8, test::row_y(2), 638, test::row_y(10) + 15));
    // The line after the deleted one has moved up from row 2 to row 1.
    EXPECT_EQ(test::fixture_char_at(s, 8, test::row_y(1) + 4), 'y');
}

TEST_F(Commands, PasteAtCapacityShowsTheMessage) {
    start(std::string(text_capacity - 4, 'c') + "\r\nab\r\n", 0, 0, 0);
    take_line(copy_the_line);  // 77 bytes, and room for 2
    pc::push_key({'q', 0x10});
    // Kept after the copy and before the paste, so the comparison is about the paste alone: a line
    // that does not fit is refused whole, with no part of it inserted.
    const std::string before = document();
    paste_line();
    EXPECT_EQ(document(), before);
    // The queued 'q' has been used, so the message did appear and wait for it.
    EXPECT_TRUE(pc::type_ahead_empty());
}

}  // namespace
