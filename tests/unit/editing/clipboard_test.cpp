// The desktop's clipboard in the editor: the paste key's insertion (the
// cursor after the text over any number of lines, one insertion in either
// input mode), its refusals (too long, a character the document cannot
// hold) and the copy of a taken line onto the clipboard. The clipboard is
// filled as a host fills it.
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <string>

#include "control/key_loop.h"
#include "editing/desktop_clipboard.h"
#include "editing/line_commands.h"
#include "platform/host_link.h"
#include "platform/keyboard.h"
#include "screen/cursor_mark.h"
#include "screen/text_rows.h"
#include "support/encoding.h"
#include "support/invariants.h"
#include "support/screen_fixture.h"
#include "text/geometry.h"

namespace {

using namespace tav;

std::string numbered_lines(int first, int n) {
    std::string s;
    for (int i = first; i < first + n; ++i) s += "line" + std::to_string(i) + "\r\n";
    return s;
}

class Clipboard : public screen_test::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        kana_mode = 1;
        reset_line_commands();
        pc::reset_keyboard();
        pc::reset_clipboard();
        written.clear();
        writes = 0;
    }
    void TearDown() override {
        pc::attach_host({});
        pc::reset_clipboard();
        ScreenFixture::TearDown();
    }

    void start(const std::string& document, std::int16_t top, std::int16_t line,
               std::int16_t column) {
        install_text(document);
        top_line = top;
        cursor_line = line;
        cursor_column = column;
        locate_cursor();
        redraw_text(redraw_all);
        show_cursor_mark();
        mark_saved();
    }

    static void fill(const std::string& sjis) {
        pc::fill_clipboard(reinterpret_cast<const std::uint8_t*>(sjis.data()),
                           static_cast<std::uint32_t>(sjis.size()));
    }

    static std::string document() {
        return std::string(reinterpret_cast<const char*>(TextBuffer), text_length);
    }
    static std::string status_text() {
        return test::row_text(test::screen_from_video_memory(), status_row);
    }

    // What the host was given at the close of the clipboard.
    static inline std::string written;
    static inline int writes = 0;
    static void attach_recording_host() {
        pc::HostLink link;
        link.clipboard_written = [](const std::uint8_t* text, std::uint32_t size) {
            written.assign(reinterpret_cast<const char*>(text), size);
            ++writes;
        };
        pc::attach_host(link);
    }
};

// ---- pasting ------------------------------------------------------------------------------

struct PasteCase {
    const char* name;
    std::string text;
    std::int16_t top, line, column;
    std::string clipboard;  // Shift-JIS, CR LF
    std::string text_after;
    std::int16_t top_after, line_after, column_after;
};

// With cells whose last pixel column is blank, so that the rows can be
// held against a full redraw.
class Paste : public Clipboard, public ::testing::WithParamInterface<PasteCase> {
  protected:
    void SetUp() override {
        Clipboard::SetUp();
        test::write_file(dir.file("charset.bin"), test::blank_edged(test::fixture_charset()));
        pc::reset_charset();
        install_font(test::blank_edged(test::fixture_font(screen_test::fixture_glyphs)));
    }
};

// In kana input, where typed letters would start a composition: the
// clipboard's bytes go in as they are, and the cursor stands just after
// them, on the screen, with the rows showing the new text.
TEST_P(Paste, InsertsTheTextAndPutsTheCursorAfterIt) {
    const PasteCase& c = GetParam();
    start(c.text, c.top, c.line, c.column);
    fill(c.clipboard);
    paste_clipboard();
    EXPECT_EQ(document(), c.text_after);
    EXPECT_EQ(top_line, c.top_after);
    EXPECT_EQ(cursor_line, c.line_after);
    EXPECT_EQ(cursor_column, c.column_after);
    ASSERT_GE(cursor_offset, c.clipboard.size());
    EXPECT_EQ(document().substr(cursor_offset - c.clipboard.size(), c.clipboard.size()),
              c.clipboard);
    EXPECT_EQ(modified, 1);
    // No composition, no message.
    EXPECT_TRUE(test::area_blank(test::screen_from_video_memory(), 0, test::row_y(status_row), 639,
                                 test::row_y(status_row) + 15));
    EXPECT_EQ(test::text_model_fault(), "");
    EXPECT_EQ(test::screen_fault(), "");
    EXPECT_EQ(test::text_rows_fault(), "");
}

const std::string kanji_lines = test::sjis("一\r\n二\r\n三");

INSTANTIATE_TEST_SUITE_P(
    Cases, Paste,
    ::testing::Values(
        PasteCase{"letters_in_kana_mode", "ab\r\n", 0, 0, 1, "kya", "akyab\r\n", 0, 0, 4},
        PasteCase{"three_lines_mid_line", "ab\r\nz\r\n", 0, 0, 1, kanji_lines,
                  "a" + kanji_lines + "b\r\nz\r\n", 0, 2, 1},
        // The steps down leave no mark behind on the way.
        PasteCase{"three_lines_into_empty", "\r\n", 0, 0, 0, "a\r\nb\r\nabc", "a\r\nb\r\nabc\r\n",
                  0, 2, 3},
        PasteCase{"ends_with_a_line_end", "ab\r\n", 0, 0, 2, "x\r\ny\r\n", "abx\r\ny\r\n\r\n", 0, 2,
                  0},
        PasteCase{"at_line_start_below_top", numbered_lines(0, 20), 3, 3, 0, "p\r\nq\r\n",
                  numbered_lines(0, 3) + "p\r\nq\r\n" + numbered_lines(3, 17), 2, 5, 0},
        // Text that wraps: 100 letters take two display lines after "a".
        PasteCase{"one_long_line", "ab\r\n", 0, 0, 1, std::string(100, 'w'),
                  "a" + std::string(100, 'w') + "b\r\n", 0, 1, 24},
        // Far below the screen: the cursor's line on the last row.
        PasteCase{
            "thirty_lines_from_row_5", numbered_lines(0, 12), 0, 5, 0, numbered_lines(100, 30),
            numbered_lines(0, 5) + numbered_lines(100, 30) + numbered_lines(5, 7), 25, 35, 0}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(Clipboard, PasteIsOneInsertionWhateverTheMode) {
    for (std::uint16_t mode : {std::uint16_t{0}, std::uint16_t{1}}) {
        start("\r\n", 0, 0, 0);
        kana_mode = mode;
        fill("n\tn ");
        paste_clipboard();
        EXPECT_EQ(document(), "n\tn \r\n") << "kana_mode " << mode;
        EXPECT_TRUE(pc::type_ahead_empty());
    }
}

TEST_F(Clipboard, EmptyClipboardPastesNothing) {
    start("ab\r\n", 0, 0, 1);
    paste_clipboard();
    EXPECT_EQ(document(), "ab\r\n");
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(cursor_column, 1);
}

// ---- what is not pasted ---------------------------------------------------------------------

// Too long for the room left: the capacity message, which waits for a key,
// and nothing else changes; a text above the clipboard's own capacity the
// same, without being read.
TEST_F(Clipboard, TooLongShowsTheCapacityMessageAndInsertsNothing) {
    for (std::size_t size : {std::size_t{11}, std::size_t{20000}}) {
        const std::string document_before = std::string(text_capacity - 10, 'c') + "\r\n";
        start(document_before, 0, 0, 3);
        fill(std::string(size, 'p'));
        static std::string shown;
        pc::HostLink link;
        link.wait_for_key = [] {
            shown = status_text();
            pc::push_key({'q', 0x10});
        };
        pc::attach_host(link);
        paste_clipboard();
        pc::attach_host({});
        EXPECT_EQ(shown, test::sjis("★作成限界です★(Press a key)")) << size;
        EXPECT_EQ(document(), document_before) << size;
        EXPECT_EQ(modified, 0) << size;
        EXPECT_EQ(cursor_column, 3) << size;
    }
    // Exactly the room left goes in.
    start(std::string(text_capacity - 10, 'c') + "\r\n", 0, 0, 0);
    fill(std::string(10, 'p'));
    paste_clipboard();
    EXPECT_EQ(text_length, text_capacity + 2);
}

struct RefusalCase {
    const char* name;
    pc::ClipboardRefusal why;  // filled by the host; none: the bytes below are filled
    std::string clipboard;
    const char* message;  // UTF-8
};

class Refusal : public Clipboard, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, NamesTheFirstCharacterInTheWayAndInsertsNothing) {
    const RefusalCase& c = GetParam();
    start("ab\r\n", 0, 0, 1);
    if (c.why.problem != pc::ClipboardProblem::none) {
        pc::refuse_clipboard(c.why);
    } else {
        fill(c.clipboard);
    }
    paste_clipboard();
    EXPECT_EQ(document(), "ab\r\n");
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(cursor_column, 1);
    EXPECT_EQ(status_text(), test::sjis(c.message));
    EXPECT_TRUE(pc::type_ahead_empty());  // no key waited for
    EXPECT_EQ(test::screen_fault(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"no_shift_jis_form",
                    {pc::ClipboardProblem::no_shift_jis_form, 0x1F600, 2, 5},
                    "",
                    "★貼り付けできません★ U+1F600：Shift-JISにない文字（2行5字目）"},
        RefusalCase{"yen_sign",
                    {pc::ClipboardProblem::no_shift_jis_form, 0xA5, 1, 1},
                    "",
                    "★貼り付けできません★ U+00A5：Shift-JISにない文字（1行1字目）"},
        RefusalCase{"not_utf8",
                    {pc::ClipboardProblem::not_utf8, 0xFF, 3, 1},
                    "",
                    "★貼り付けできません★ 0xFF：UTF-8でないバイト（3行1字目）"},
        // Bytes a host put there as they are: the system looks for itself.
        RefusalCase{"nul_on_line_2",
                    {},
                    std::string("x\r\n\x82\xA0y\0z", 8),
                    "★貼り付けできません★ NUL：バイナリのバイト（2行3字目）"},
        RefusalCase{
            "control_byte", {}, "ab\x07", "★貼り付けできません★ 0x07：制御コード（1行3字目）"},
        RefusalCase{
            "delete_byte", {}, "\x7F", "★貼り付けできません★ 0x7F：制御コード（1行1字目）"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// TAB, FF, ESC and a lone LF or CR are text, as in a file tav-edit opens.
TEST_F(Clipboard, TextControlBytesArePasted) {
    start("\r\n", 0, 0, 0);
    fill("\t\x0C\x1B|\n|\r|");
    paste_clipboard();
    EXPECT_EQ(document(), "\t\x0C\x1B|\n|\r|\r\n");
    EXPECT_EQ(test::text_model_fault(), "");
}

// ---- copying out ------------------------------------------------------------------------------

TEST_F(Clipboard, TakenLineGoesToTheHostAndPastesBack) {
    attach_recording_host();
    start(
        "x\r\n\x82\xA0"
        "bc\r\ny\r\n",
        0, 1, 2);
    take_line(copy_the_line);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(written,
              "\x82\xA0"
              "bc\r\n");
    take_line(cut_the_line);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(document(), "x\r\ny\r\n");
    // The editor's own line paste is unchanged; the clipboard holds the line
    // too, for the paste key.
    paste_line();
    EXPECT_EQ(document(),
              "x\r\n\x82\xA0"
              "bc\r\ny\r\n");
    paste_clipboard();
    EXPECT_EQ(document(),
              "x\r\n\x82\xA0"
              "bc\r\n\x82\xA0"
              "bc\r\ny\r\n");
    // Taking the empty document's only line leaves the desktop's clipboard.
    start("\r\n", 0, 0, 0);
    take_line(copy_the_line);
    EXPECT_EQ(writes, 2);
}

// ---- the service itself -----------------------------------------------------------------------

TEST_F(Clipboard, ServiceIsUsedBetweenOpenAndClose) {
    attach_recording_host();
    std::uint8_t byte = 'x';
    EXPECT_FALSE(write_clipboard(&byte, 1));  // not open
    EXPECT_TRUE(open_clipboard());
    EXPECT_FALSE(open_clipboard());  // open already
    EXPECT_TRUE(write_clipboard(&byte, 1));
    EXPECT_EQ(writes, 0);  // published at the close
    EXPECT_TRUE(close_clipboard());
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(close_clipboard());
    EXPECT_EQ(clipboard_text_size(), 0u);  // closed: nothing to see

    // A text too long to hold keeps its size only.
    const std::string big(pc::clipboard_capacity + 1, 'b');
    fill(big);
    EXPECT_TRUE(open_clipboard());
    EXPECT_EQ(clipboard_text_size(), pc::clipboard_capacity + 1);
    std::uint8_t into[4] = {};
    EXPECT_FALSE(read_clipboard(into));
    EXPECT_EQ(clipboard_refusal().problem, pc::ClipboardProblem::none);
    EXPECT_TRUE(close_clipboard());
    EXPECT_EQ(writes, 1);  // a read publishes nothing
}

}  // namespace
