// Romaji typed through the script host in kana mode: what each sequence
// commits into the document, what the status row shows while composing,
// and what conversion and learning leave in the dictionary file.
#include <gtest/gtest.h>

#include <string>

#include "support/run_tav.h"

namespace {

using test::RunResult;
using test::Workspace;

struct KanaCase {
    const char* name;
    // Quoted parts are typed as characters; bare words such as F7, BS or S-Tab name single keys.
    const char* keys;   // typed into a new document, then saved
    // Shift-JIS, matched byte for byte: a letter left over in kana mode is expected full-width (x
    // as 82 98), while F8 and direct mode give plain ASCII.
    std::string bytes;  // the saved document
};

// How the conversion rows step, for "kaita": the first Space takes the longest reading かい and
// gives 貝た, the second falls back to か with okurigana i and gives 書いた, the third gives 欠いた, and
// the fourth shows the kana again. Left and Up move back through the same choices.
const KanaCase kana_cases[] = {
    {"doubled_consonant", "\"kka\" Enter", "\x82\xC1\x82\xA9"},     // っか
    {"n_before_consonant", "\"nka\" Enter", "\x82\xF1\x82\xA9"},    // んか
    {"nn", "\"nn\" Enter", "\x82\xF1"},                             // ん
    {"na", "\"na\" Enter", "\x82\xC8"},                             // な
    {"nya", "\"nya\" Enter", "\x82\xC9\x82\xE1"},                   // にゃ
    {"capital_nk_is_literal", "\"NK\" Enter", "\x82\x6D\x82\x6A"},  // ＮＫ
    {"x_literal_then_a", "\"xa\" Enter", "\x82\x98\x82\xA0"},       // ｘあ
    {"zy_literal", "\"zy\" Enter", "\x82\x9A\x82\x99"},             // ｚｙ
    {"hyphen", "\"-\" Enter", "\x81\x5B"},                          // ー
    {"pending_dropped", "\"kak\" Enter", "\x82\xA9"},               // か
    {"x_made_full_width", "\"x\" Enter", "\x82\x98"},               // ｘ
    {"nineteen_vowels_and_enter", "\"aaaaaaaaaaaaaaaaaaa\" Enter",
     "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
     "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"},  // あ x 19
    {"past_the_limit", "\"aaaaaaaaaaaaaaaaaaaka\" Enter",
     "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
     "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0"
     "\x82\xA9"},                                                                // あ x 19 か
    {"last_n", "\"nihon\" Enter", "\x82\xC9\x82\xD9\x82\xF1"},                   // にほん
    {"last_n_katakana", "\"pen\" F7 \"wo\" Enter", "\x83\x79\x83\x93\x82\xF0"},  // ペンを
    {"digit_commits_before_letter", "\"1ka\" Enter", "\x82\x50\x82\xA9"},        // １か
    {"digit_then_u_stays", "\"1u\" Enter", "\x82\x50\x82\xA4"},                  // １う
    {"digits_stay_together", "\"12k\" Enter", "\x82\x50\x82\x51"},               // １２
    {"katakana", "\"kana\" F7 Enter", "\x83\x4A\x83\x69"},                       // カナ
    {"katakana_twice", "\"kana\" F7 F7 Enter", "\x82\xA9\x82\xC8"},              // かな
    {"tab_is_katakana", "\"kana\" Tab Enter", "\x83\x4A\x83\x69"},               // カナ
    {"letter_commits_katakana", "\"kana\" F7 \"da\" Enter", "\x83\x4A\x83\x69\x82\xBE"},  // カナだ
    {"u_joins_katakana", "\"kana\" F7 \"u\" Enter", "\x83\x4A\x83\x69\x82\xA4"},  // カナう
    {"backspace_takes_a_kana", "\"kyaku\" BS Enter", "\x82\xAB\x82\xE1"},         // きゃ
    {"f8_half_width", "\"kanji\" F8", "kanji"},
    {"f9_full_width", "\"kanji\" F9", "\x82\x8B\x82\x81\x82\x8E\x82\x8A\x82\x89"},  // ｋａｎｊｉ
    {"shift_tab_full_width", "\"ABC\" S-Tab", "\x82\x60\x82\x61\x82\x62"},          // ＡＢＣ
    {"backspace_empties", "\"k\" BS", ""},
    {"escape_abandons", "\"ka\" Esc", ""},
    {"space_outside_is_typed", "Space \"a\" Enter", " \x82\xA0"},
    {"direct_mode", "F10 \"ka\"", "ka"},
    // Conversion with the workspace's dictionary: かい /貝/ and かi /書/欠/.
    {"longest_reading_first", "\"kaita\" Space Enter", "\x8A\x4C\x82\xBD"},         // 貝た
    {"then_okurigana", "\"kaita\" Space Space Enter", "\x8F\x91\x82\xA2\x82\xBD"},  // 書いた
    {"then_next_candidate", "\"kaita\" Space Space Space Enter",
     "\x8C\x87\x82\xA2\x82\xBD"},  // 欠いた
    {"kana_after_the_last", "\"kaita\" Space Space Space Space Enter", "\x82\xA9\x82\xA2\x82\xBD"},
    {"letter_commits_and_goes_on", "\"kaita\" Space \"ka\" Enter",
     "\x8A\x4C\x82\xBD\x82\xA9"},  // 貝たか
    {"escape_returns_to_kana", "\"kaita\" Space Esc Enter", "\x82\xA9\x82\xA2\x82\xBD"},  // かいた
    // 貝た is the reading かい: Left makes it か with okurigana i.
    {"left_shortens", "\"kaita\" Space Left Enter", "\x8F\x91\x82\xA2\x82\xBD"},  // 書いた
    {"left_at_one_unit_does_nothing", "\"kaita\" Space Left Left Enter",
     "\x8F\x91\x82\xA2\x82\xBD"},
    {"right_lengthens_again", "\"kaita\" Space Left Right Enter", "\x8A\x4C\x82\xBD"},  // 貝た
    {"up_goes_back_one", "\"kaita\" Space Space Space Up Enter", "\x8F\x91\x82\xA2\x82\xBD"},
    {"up_on_first_shows_it_again", "\"kaita\" Space Space Up Enter", "\x8F\x91\x82\xA2\x82\xBD"},
    {"space_after_up_restarts", "\"kaita\" Space Space Space Up Space Enter",
     "\x8F\x91\x82\xA2\x82\xBD"},
};

// The plain TESTs below share only this name: they derive from ::testing::Test and have no
// GetParam, and the table's tests are registered under the prefix Cases/.
class KanaInput : public ::testing::TestWithParam<KanaCase> {};

TEST_P(KanaInput, CommitsTheseBytes) {
    const KanaCase& c = GetParam();
    Workspace ws;
    // F2 with "y" saves and F3 then quits; with nothing left unsaved, F3 needs no answer.
    std::string keys = std::string(c.keys) + " F2 \"y\" F3";
    RunResult r = test::run_tav(ws.run({"NEW.TXT"}, keys));
    // A script that runs out ends with status 2, so 0 shows that the keys got as far as quitting.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(ws.work + "/NEW.TXT"), c.bytes);
}

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of KanaCase;
// without it a failure would print the struct as raw bytes.
void PrintTo(const KanaCase& c, std::ostream* os) {
    *os << c.name;
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, KanaInput, ::testing::ValuesIn(kana_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(KanaInput, CompositionGrowsOnTheStatusRow) {
    Workspace ws;
    // No Enter and no quit: the script ends while か and a pending k are still being composed.
    RunResult r = test::run_tav(ws.run({"NEW.TXT"}, "\"kak\""));
    ASSERT_EQ(r.status, 2);
    test::Screen s = test::read_screen(ws.screen_file());
    const int y = test::row_y(11);
    // The cells follow one another from x = 8: か takes 16 pixels, k takes 8 from 24, the mark
    // takes 16 from 32, and the row must be blank from 48.
    EXPECT_EQ(test::fixture_glyph_at(s, 8, y), 219) << "か";
    EXPECT_EQ(test::fixture_char_at(s, 24, y + 4), 'k') << "the pending romaji";
    EXPECT_EQ(test::fixture_glyph_at(s, 32, y), 17) << "the ＿ mark";
    EXPECT_TRUE(test::area_blank(s, 48, y, 638, y + 15));
    EXPECT_EQ(test::fixture_char_at(s, 8, test::row_y(0) + 4), 0x11) << "nothing inserted yet";
}

TEST(KanaInput, LearningRewritesTheLineInPlace) {
    struct Case {
        const char* name;
        const char* keys;
        const char* line;  // the かi line afterwards
    };
    // Choosing 欠 with the third Space moves it to the front, so /書/欠/ becomes /欠/書/. The other
    // rows must leave the line as it was: after F4, when the candidate taken is already first, or
    // when the fourth Space has gone back to kana.
    const Case cases[] = {
        {"on", "\"kaita\" Space Space Space Enter", "\x82\xA9i /\x8C\x87/\x8F\x91/\n"},
        {"off", "F4 \"kaita\" Space Space Space Enter", "\x82\xA9i /\x8F\x91/\x8C\x87/\n"},
        {"first_candidate", "\"kaita\" Space Space Enter", "\x82\xA9i /\x8F\x91/\x8C\x87/\n"},
        {"unconverted_learns_nothing", "\"kaita\" Space Space Space Space Enter",
         "\x82\xA9i /\x8F\x91/\x8C\x87/\n"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        std::string before = test::read_file(ws.drive_c + "/dic/JISYO.DIC");
        // Answering "n" quits without saving the document, so the dictionary has to change
        // independently of a save.
        RunResult r = test::run_tav(ws.run({"NEW.TXT"}, std::string(c.keys) + " F3 \"n\""));
        EXPECT_EQ(r.status, 0) << c.name;
        std::string after = test::read_file(ws.drive_c + "/dic/JISYO.DIC");
        // Reordering candidates only permutes bytes within the line, so the file's length must not
        // change.
        EXPECT_EQ(after.size(), before.size()) << c.name;
        EXPECT_NE(after.find(c.line), std::string::npos) << c.name;
    }
}

TEST(KanaInput, LearnedOrderIsOfferedNextTime) {
    // Both runs share this workspace, so the second one reads the dictionary that the first one
    // rewrote.
    Workspace ws;
    RunResult first =
        test::run_tav(ws.run({"NEW.TXT"}, "\"kaita\" Space Space Space Enter F3 \"n\""));
    ASSERT_EQ(first.status, 0);
    // Two Spaces reach the first candidate of か with okurigana i. The table expects 書 there from
    // an untouched dictionary; here it must be 欠. The first run saved nothing, so the document
    // holds only this text.
    RunResult second =
        test::run_tav(ws.run({"NEW.TXT"}, "\"kaita\" Space Space Enter F2 \"y\" F3"));
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(test::read_file(ws.work + "/NEW.TXT"), "\x8C\x87\x82\xA2\x82\xBD")
        << "欠いた first now";
}

}  // namespace
