// The display-line rule, the lazily built LineTable, the cursor's measure,
// the lone lead byte before the end marker, and the operations that change
// the document's bytes and keep `modified`.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editing/insert_delete.h"
#include "text/text_buffer.h"

namespace {

using namespace tav;

const std::string DB = "\x82\xA0";  // a double-byte character (あ)

std::string times(int n, const std::string& s) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// Installs `bytes` (the whole buffer, ending with the end marker CR LF) and
// lays out through `through` as loading does.
void install(const std::string& bytes, std::int16_t through = last_table_line) {
    allocate_text_buffer();
    reset_text_state();
    std::memcpy(TextBuffer, bytes.data(), bytes.size());
    text_length = static_cast<std::uint16_t>(bytes.size());
    update_layout(through);
}

using Lines = std::vector<std::pair<int, int>>;  // (line_start, line_chars), sentinel last

Lines table() {
    Lines lines;
    for (int i = 0; i <= line_count; ++i) lines.push_back({line_start[i], line_chars[i]});
    return lines;
}

struct LayoutCase {
    const char* name;
    std::string document;  // the whole buffer, end marker included
    Lines expected;        // every line, then the sentinel
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, CutsTheTextIntoDisplayLines) {
    const LayoutCase& c = GetParam();
    install(c.document);
    EXPECT_EQ(table(), c.expected);
    EXPECT_EQ(layout_resume_line, line_count - 1);
}

const std::string a77 = std::string(77, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"abc", "abc\r\n", {{0, 5}, {5, 0}}},
        LayoutCase{"empty", "\r\n", {{0, 2}, {2, 0}}},
        LayoutCase{"a77", a77 + "\r\n", {{0, 79}, {79, 0}}},
        LayoutCase{"a80", std::string(80, 'a') + "\r\n", {{0, 77}, {77, 5}, {82, 0}}},
        LayoutCase{"db39", times(39, DB) + "\r\n", {{0, 39}, {78, 2}, {80, 0}}},
        LayoutCase{"db40", times(40, DB) + "\r\n", {{0, 39}, {78, 3}, {82, 0}}},
        LayoutCase{"db38_a_db", times(38, DB) + "a" + DB + "\r\n", {{0, 39}, {77, 3}, {81, 0}}},
        LayoutCase{"tab10", std::string(10, '\t') + "\r\n", {{0, 9}, {9, 3}, {12, 0}}},
        LayoutCase{"a71_tab", std::string(71, 'a') + "\tb\r\n", {{0, 75}, {75, 0}}},
        LayoutCase{"a72_tab", std::string(72, 'a') + "\tb\r\n", {{0, 72}, {72, 4}, {76, 0}}},
        LayoutCase{"lone_lf", "ab\nc\r\n", {{0, 6}, {6, 0}}},
        LayoutCase{"lone_cr", "ab\rc\r\n", {{0, 3}, {3, 3}, {6, 0}}},
        // A CR reached at x = 624 stays on the line; one after a line made
        // full by a double-byte character at 616 does not.
        LayoutCase{"cr_at_624", times(38, DB) + "a\r\nb\r\n", {{0, 40}, {79, 3}, {82, 0}}},
        LayoutCase{"tab_on_stop", "\t\t\r\n", {{0, 4}, {4, 0}}},
        // A lead byte just before the end marker is a half-width character
        // and the end marker stays a line end of its own.
        LayoutCase{"lone_lead", "ab\x82\r\n", {{0, 5}, {5, 0}}},
        LayoutCase{"lone_lead_at_616", std::string(76, 'a') + "\x82\r\n", {{0, 79}, {79, 0}}},
        // A pair whose trail byte is just before the end marker is ordinary.
        LayoutCase{"pair_at_end", "a" + DB + "\r\n", {{0, 4}, {5, 0}}},
        // A lead byte elsewhere takes the next byte, a CR included.
        LayoutCase{"lead_before_cr", "\x82\r\nx\r\n", {{0, 5}, {6, 0}}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(Layout, NoLineHoldsMoreThan79Bytes) {
    // Mixtures of the widest characters per byte.
    for (const std::string& s :
         {std::string(200, 'a'), times(100, DB), times(60, "a" + DB), times(50, DB + "\t" + "a")}) {
        install(s + "\r\n");
        for (int i = 0; i < line_count; ++i) {
            EXPECT_LE(line_start[i + 1] - line_start[i], 79) << i;
            EXPECT_LE(line_chars[i], 79) << i;
        }
    }
}

// The display-line rule step by step, one byte at a time: what the walk
// must give from any start, however it takes its runs of characters.
LaidOutLine lay_out_by_the_rule(std::uint16_t start) {
    int x = 8;
    int chars = 0;
    int p = start;
    while (x < 632 && p < text_length) {
        const std::uint8_t b = TextBuffer[p];
        if (pairs_at(static_cast<std::uint16_t>(p))) {
            if (x + 16 > 632) break;
            x += 16;
            p += 2;
        } else if (b == '\r') {
            ++chars;
            ++p;
            if (p < text_length && TextBuffer[p] == '\n') ++p;
            break;
        } else if (b == '\t') {
            x = ((x - 8) & ~63) + 8 + 64;
            if (x >= 616) break;
            ++p;
        } else {
            if (x + 8 >= 632) break;
            x += 8;
            ++p;
        }
        ++chars;
    }
    return {static_cast<std::uint16_t>(p), static_cast<std::uint8_t>(chars)};
}

TEST(Layout, EveryStartOfRandomTextsGivesWhatTheByteRuleGives) {
    // Long runs of letters (taken a word at a time) broken by line ends,
    // TABs, double-byte characters and bytes above 0x7F that are
    // half-width, at every distance from the run's start and the text's end.
    std::mt19937 random(34);
    const std::vector<std::string> pieces = {
        "a",        "b",        " ",    "\r\n", "\r",   "\n",   "\t",   DB,     "\x88\x9F",
        "\xE0\x40", "\xFC\xFC", "\x80", "\xA0", "\xB1", "\xDF", "\xFD", "\xFF", "\x82"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const auto length = static_cast<std::size_t>(random() % 400);
        while (text.size() < length) {
            const auto pick = random() % 8;
            if (pick < 4) {
                text += std::string(random() % 90, static_cast<char>('a' + random() % 26));
            } else {
                text += pieces[random() % pieces.size()];
            }
        }
        install(text + "\r\n", 0);
        for (std::uint16_t start = 0; start < text_length; ++start) {
            const LaidOutLine got = lay_out_line(start);
            const LaidOutLine want = lay_out_by_the_rule(start);
            ASSERT_EQ(got.next_start, want.next_start) << "round " << round << " start " << start;
            ASSERT_EQ(got.chars, want.chars) << "round " << round << " start " << start;
        }
    }
}

TEST(Layout, IsLaidOutOnlyAsFarAsAsked) {
    install(std::string(800, 'a') + "\r\n", 2);
    EXPECT_EQ(line_count, 3);
    EXPECT_EQ(layout_resume_line, 2);
    EXPECT_EQ(line_start[2], 154);
    // Asking again for what is already laid out changes nothing at all.
    line_count = 99;
    update_layout(2);
    update_layout(1);
    EXPECT_EQ(line_count, 99);
    line_count = 3;
    // Resuming lays out the resume line again from its stored start.
    update_layout(last_table_line);
    EXPECT_EQ(line_count, 11);
    EXPECT_EQ(line_start[10], 770);
    EXPECT_EQ(line_chars[10], 30 + 1 + 1);
    EXPECT_EQ(line_start[11], 802);
    EXPECT_EQ(line_chars[11], 0);
}

TEST(Layout, AFullTableStopsAtLine1024WithoutWritingBeyondIt) {
    // 1100 line ends: 1100 display lines.
    install(times(1100, "\r\n"));
    EXPECT_EQ(line_count, 1025);
    EXPECT_EQ(layout_resume_line, 1024);
    EXPECT_EQ(line_start[1024], 2048);
    EXPECT_EQ(line_chars[1024], 1);  // no "last line" extra
    EXPECT_EQ(line_start[1025], 0);  // the spare entry is never written
    // Asking beyond the table lays out nothing more.
    update_layout(2000);
    EXPECT_EQ(line_count, 1025);
}

TEST(Layout, LeadBytesPairOnlyInsideTheText) {
    install("\x82\xA0\x82\r\n");
    EXPECT_TRUE(pairs_at(0));
    EXPECT_FALSE(pairs_at(2));  // takes the end marker's CR otherwise
    EXPECT_FALSE(pairs_at(1));  // 0xA0 is no lead byte
    for (int b = 0; b < 256; ++b) {
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(is_lead_byte(static_cast<std::uint8_t>(b)), lead) << b;
    }
}

struct MeasureCase {
    const char* name;
    std::string document;
    std::int16_t line, column;
    std::int16_t x, column_after;
    std::uint16_t offset;
};

class Measure : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(Measure, ClampsTheColumnAndGivesX) {
    const MeasureCase& c = GetParam();
    install(c.document);
    cursor_line = c.line;
    cursor_column = c.column;
    EXPECT_EQ(measure_cursor(), c.x);
    EXPECT_EQ(cursor_column, c.column_after);
    EXPECT_EQ(cursor_offset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Measure,
    ::testing::Values(MeasureCase{"beyond_cr", "ab\r\nxyz\r\n", 0, 100, 16, 2, 2},
                      MeasureCase{"beyond_cr_last", "ab\r\n", 0, 100, 16, 2, 2},
                      MeasureCase{"full_db_line", times(40, DB) + "\r\n", 0, 39, 624, 39, 78},
                      MeasureCase{"mixed", "a" + DB + "\tb\r\n", 0, 3, 64, 3, 4},
                      MeasureCase{"tab_on_stop", "\t\t\r\n", 0, 2, 128, 2, 2},
                      MeasureCase{"column_0", "abc\r\n", 0, 0, 0, 0, 0},
                      MeasureCase{"second_line", "ab\rcd\r\n", 1, 1, 8, 1, 4},
                      MeasureCase{"lone_lead", "a\x82\r\n", 0, 2, 16, 2, 2},
                      // A negative column (step_left before it sets the column) walks
                      // to the line end.
                      MeasureCase{"negative", "abc\r\n", 0, -1, 24, 3, 3}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(Measure, LocateSetsTheRowFromTopLine) {
    install(times(20, "ab\r\n"));
    top_line = 5;
    cursor_line = 8;
    cursor_column = 1;
    locate_cursor();
    EXPECT_EQ(cursor_y, 48);
    EXPECT_EQ(cursor_x, 8);
    EXPECT_EQ(cursor_offset, 33);
}

TEST(CountChars, CountsCharactersAsTheLayoutDoes) {
    const struct {
        const char* s;
        int n;
    } cases[] = {
        {"", 0},       {"abc", 3},
        {"a\r\nb", 3}, {"\r\r\n", 2},
        {"\n\r", 2},   {"\x82\xA0\x82\xA2", 2},
        {"\x82\r", 1}, {"\t\t", 2},
        {"\x82", 1},  // a lead byte just before the zero: one character, and the walk stops
        {"a\x82", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(count_chars(reinterpret_cast<const std::uint8_t*>(c.s)), c.n) << c.s;
    }
    // Nothing after the zero is read, whatever lies there.
    const std::uint8_t buffer[] = {0x82, 0, 'x', 'y'};
    EXPECT_EQ(count_chars(buffer), 1);
}

std::string buffer_text() {
    return std::string(reinterpret_cast<const char*>(TextBuffer), text_length);
}

TEST(Document, AnInstalledTextIsLaidOutAfreshWithTheCursorAtItsStart) {
    install(times(20, "ab\r\n"));
    top_line = 5;
    cursor_line = 8;
    cursor_column = 1;
    locate_cursor();
    const std::string text = "abc\r\n" + times(80, "x");  // a wrapped second line
    install_document(reinterpret_cast<const std::uint8_t*>(text.data()),
                     static_cast<std::uint16_t>(text.size()), true);
    EXPECT_EQ(buffer_text(), text + "\r\n");
    EXPECT_EQ(line_count, 3);
    EXPECT_EQ(line_start[1], 5);
    EXPECT_EQ(line_start[2], 5 + 77);
    EXPECT_EQ(top_line, 0);
    EXPECT_EQ(cursor_line, 0);
    EXPECT_EQ(cursor_column, 0);
    EXPECT_EQ(cursor_offset, 0);
    EXPECT_EQ(cursor_y, 0);
    EXPECT_EQ(modified, 1);
    // TextBuffer's own first bytes (as loading reads them) become the text.
    install_document(TextBuffer, 2, false);
    EXPECT_EQ(buffer_text(), "ab\r\n");
    EXPECT_EQ(line_count, 1);
    EXPECT_EQ(modified, 0);
}

TEST(Document, InsertingAndRemovingBytesMoveTheRestAndMarkTheTextChanged) {
    allocate_text_buffer();
    install_document(reinterpret_cast<const std::uint8_t*>("abc"), 3, false);
    insert_bytes(1, reinterpret_cast<const std::uint8_t*>("XY"), 2);
    EXPECT_EQ(buffer_text(), "aXYbc\r\n");
    EXPECT_EQ(modified, 1);
    mark_saved();
    EXPECT_EQ(modified, 0);
    remove_bytes(0, 3);
    EXPECT_EQ(buffer_text(), "bc\r\n");
    EXPECT_EQ(modified, 1);
    mark_saved();
    mark_unsaved();
    EXPECT_EQ(modified, 1);
}

}  // namespace
