// Ctrl+F and F5 through the script host: where the cursor lands (a "|"
// typed there, then the document saved), what the status row shows, and
// the rows after a find off the screen.
#include <gtest/gtest.h>

#include <string>

#include "support/encoding.h"
#include "support/run_tav.h"

namespace {

using test::mark_at;
using test::numbered_lines;
using test::RunResult;
using test::screen_after;
using test::Workspace;

struct FindCase {
    const char* name;
    const char* document;  // UTF-8, saved as Shift-JIS
    const char* keys;      // ending with "|" typed at the cursor in direct mode
    const char* saved;     // UTF-8
};

// The workspace's dictionary has かい /貝/. ｃ is 82 83 and ア 83 41 in
// Shift-JIS: "ｃA" holds ア's bytes from its second byte on.
const FindCase find_cases[] = {
    {"composed_kana", "abかなcかな", "C-f \"kana\" Enter Enter F10 \"|\"", "ab|かなcかな"},
    {"converted_kanji", "かい貝", "C-f \"kai\" Space Enter Enter F10 \"|\"", "かい|貝"},
    {"trail_byte_not_taken_as_lead", "ｃAア", "C-f \"a\" F7 Enter Enter F10 \"|\"", "ｃA|ア"},
    {"trail_byte_not_taken_as_character", "アxA", "F10 C-f \"A\" Enter \"|\"", "アx|A"},
    {"only_a_false_match_is_no_match", "ｃA", "C-f \"a\" F7 Enter Enter F10 \"|\"", "|ｃA"},
    {"full_width_is_not_half_width", "AＡ", "C-f \"A\" F9 Enter F10 \"|\"", "A|Ａ"},
    {"half_width_is_not_full_width", "ＡxA", "F10 C-f \"A\" Enter \"|\"", "Ａx|A"},
    {"from_the_character_after_the_cursor", "xxx", "F10 Right C-f \"x\" Enter \"|\"", "xx|x"},
    {"wraps_round_to_the_start", "かなxかな", "C-e C-f \"kana\" Enter Enter F10 \"|\"",
     "|かなxかな"},
    {"line_end_is_never_matched", "ab\r\ncd", "F10 C-f \"bc\" Enter \"|\"", "|ab\r\ncd"},
    {"f5_finds_the_next", "axaxax", "F10 C-f \"x\" Enter F5 \"|\"", "axa|xax"},
    {"f5_wraps_round", "axaxax", "F10 C-f \"x\" Enter F5 F5 F5 \"|\"", "a|xaxax"},
    {"f5_after_no_match_looks_again", "ab", "F10 C-f \"zz\" Enter \"zz\" F5 \"|\"", "|zzab"},
    {"f5_first_opens_the_prompt", "axaxax", "F10 F5 \"x\" Enter \"|\"", "a|xaxax"},
    {"escape_leaves_the_cursor", "abcx", "F10 Right C-f \"x\" Esc \"|\"", "a|bcx"},
    {"escape_in_composition_keeps_the_prompt", "かなか",
     "C-f \"ka\" Esc \"na\" Enter Enter F10 \"|\"", "か|なか"},
    {"enter_on_empty_prompt_finds_nothing", "ab", "F10 Right C-f Enter \"|\"", "a|b"},
    // ｄ is 82 84: a Backspace that left ｃ's lone 82 would find it first.
    {"backspace_takes_one_character", "xｄｃ", "C-f \"c\" F9 \"A\" F8 BS Enter F10 \"|\"",
     "xｄ|ｃ"},
    {"space_typed_into_the_prompt", "abc a b", "C-f \"a\" F8 Space \"b\" F8 Enter F10 \"|\"",
     "abc |a b"},
};

class Find : public ::testing::TestWithParam<FindCase> {};

TEST_P(Find, PutsTheCursorThere) {
    const FindCase& c = GetParam();
    Workspace ws;
    test::write_file(ws.work + "/DOC.TXT", test::sjis(c.document));
    RunResult r = test::run_tav(ws.run({"DOC.TXT"}, std::string(c.keys) + " F2 \"y\" F3"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT"), test::sjis(c.saved));
}

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Find, ::testing::ValuesIn(find_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(Find, TrapFixturesHoldTheBytesOfWhatIsLookedFor) {
    // A find comparing bytes would stop inside ｃ or ア.
    EXPECT_EQ(test::sjis("ｃAア").find(test::sjis("ア")), 1u);
    EXPECT_EQ(test::sjis("アxA").find("A"), 1u);
    EXPECT_EQ(test::sjis("xｄｃ").find('\x82'), 1u);
}

TEST(Find, TextIsBoundedAtFortyBytes) {
    Workspace ws;
    test::write_file(ws.work + "/DOC.TXT", "x" + std::string(40, 'a'));
    // 45 keys: the last five are refused, and the 40 kept are found.
    RunResult r = test::run_tav(
        ws.run({"DOC.TXT"}, "F10 C-f \"" + std::string(45, 'a') + "\" Enter \"|\" F2 \"y\" F3"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT"), "x|" + std::string(40, 'a'));
}

TEST(Find, DocumentBytesStayAsTheyWere) {
    // Finding changes no byte and leaves the text unmodified: F3 asks nothing.
    Workspace ws;
    const std::string doc = test::sjis("かい貝\r\nかな");
    test::write_file(ws.work + "/DOC.TXT", doc);
    RunResult r = test::run_tav(
        ws.run({"DOC.TXT"}, "C-f \"kai\" Space Enter Enter F5 C-f \"kana\" Enter Enter F3"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT"), doc);
}

TEST(Find, F3InThePromptQuits) {
    struct Case {
        const char* name;
        const char* keys;
    };
    // A host ends a conversion and a composition with two Escs before F3.
    const Case cases[] = {
        {"plain", "F10 \"z\" C-f \"ab\" F3 \"n\""},
        {"after_two_escs_in_a_conversion", "F10 \"z\" F10 C-f \"kai\" Space Esc Esc F3 \"n\""},
    };
    for (const Case& c : cases) {
        Workspace ws;
        test::write_file(ws.work + "/DOC.TXT", "doc");
        RunResult r = test::run_tav(ws.run({"DOC.TXT"}, c.keys));
        EXPECT_EQ(r.status, 0) << c.name << r.err;
        EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT"), "doc") << c.name;
    }
}

// ---- the screen ------------------------------------------------------------------

int rows_with_mark(const test::Screen& s) {
    int n = 0;
    for (int row = 0; row < 11; ++row) n += mark_at(s, 7, row) ? 1 : 0;
    return n;
}

TEST(FindScreen, StatusRowShowsThePromptAndItsEnd) {
    struct Case {
        const char* name;
        const char* keys;
        const char* row;  // UTF-8
    };
    const Case cases[] = {
        {"empty", "C-f", "検索：＿"},
        {"direct", "F10 C-f \"ab\"", "検索：ab＿"},
        {"composing_after_the_text", "C-f \"kana\" Enter \"ki\"", "検索：かなき＿"},
        {"converting_after_the_text", "C-f \"kana\" Enter \"kai\" Space", "検索：かな貝＿"},
        {"not_found", "F10 C-f \"zz\" Enter", "見つかりません"},
        {"found_blanks_it", "F10 C-f \"b\" Enter", ""},
        {"escape_blanks_it", "F10 C-f \"b\" Esc", ""},
    };
    for (const Case& c : cases) {
        test::Screen s = screen_after("ab", c.keys);
        EXPECT_EQ(test::row_text(s, 11), test::sjis(c.row)) << c.name;
    }
}

TEST(FindScreen, MatchOffTheRowsIsShownNearTheMiddle) {
    struct Case {
        const char* name;
        const char* keys;
        int top;  // line on row 0
        int row;  // of the cursor
    };
    const Case cases[] = {
        {"on_the_rows_no_scroll", "F10 C-f \"L05\" Enter", 0, 5},
        {"below", "F10 C-f \"L30\" Enter", 25, 5},
        {"below_near_the_end", "F10 C-f \"L38\" Enter", 29, 9},
        {"above_after_wrapping", "F10 C-e C-f \"L20\" Enter", 15, 5},
        {"above_on_the_first_page", "F10 C-e C-f \"L02\" Enter", 0, 2},
        {"f5_below", "F10 C-f \"L1\" Enter F5", 6, 5},
    };
    for (const Case& c : cases) {
        test::Screen s = screen_after(numbered_lines(40), c.keys);
        for (int row = 0; row < 11; ++row) {
            char expected[8];
            std::snprintf(expected, sizeof expected, "L%02d", c.top + row);
            EXPECT_EQ(test::row_text(s, row).substr(0, 3), expected) << c.name << " row " << row;
        }
        EXPECT_TRUE(mark_at(s, 7, c.row)) << c.name;
        EXPECT_EQ(rows_with_mark(s), 1) << c.name;
    }
}

}  // namespace
