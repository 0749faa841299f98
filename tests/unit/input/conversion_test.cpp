// Kana-to-kanji conversion and learning: the order in which Space offers
// candidates, Up, Left and Right, how a conversion ends, and the moving of
// the committed candidate to the front of its dictionary line, in memory and
// in JISYO.DIC. Each test builds a small dictionary; keys go through the
// emulated keyboard.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "control/key_loop.h"
#include "control/startup.h"
#include "input/composition.h"
#include "input/dictionary.h"
#include "input/kanji_conversion.h"
#include "platform/host_link.h"
#include "platform/keyboard.h"
#include "screen/font_store.h"
#include "support/dictionary_files.h"
#include "support/fixtures.h"
#include "support/in_process.h"
#include "support/input_session.h"
#include "support/temp_dir.h"
#include "text/text_buffer.h"

namespace {

using test::Composition;
using test::hex;
using test::Keys;
using test::out_of_keys;
using test::OutOfKeys;
using test::ProcessEnded;
using test::repeat;
using test::sjis;
using test::text_of;
using test::typed;
using namespace test::keys;

// A dictionary of the given lines (UTF-8, without line ends), each ended by
// CR LF as SKK files on DOS are, put in the order of their readings' bytes
// (lines of one reading keep their order); one group for each run of lines
// with the same first two bytes, and the closing record.
using Dictionary = test::DictionaryFiles;
Dictionary make_dictionary(const std::vector<std::string>& utf8_lines) {
    std::vector<std::string> lines;
    for (const std::string& l : utf8_lines) lines.push_back(sjis(l));
    auto reading = [](const std::string& line) {
        std::string r = line.substr(0, line.find(' '));
        return std::vector<unsigned char>(r.begin(), r.end());
    };
    std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
        return reading(a) < reading(b);
    });
    return test::dictionary_files(lines, "\r\n");
}

class Conversion : public Composition {
  protected:
    void install(const std::vector<std::string>& lines) {
        Dictionary d = make_dictionary(lines);
        test::write_file(drive.file("JISYO.IDX"), d.idx);
        test::write_file(drive.file("JISYO.DIC"), d.dic);
        original = d.dic;
        reopen();
    }
    // Opens the dictionary afresh, as the next session's start does.
    void reopen() {
        tav::reset_dictionary();
        std::snprintf(tav::index_path.data(), tav::index_path.size(), "D:\\JISYO.IDX");
        std::snprintf(tav::dictionary_path.data(), tav::dictionary_path.size(), "D:\\JISYO.DIC");
        tav::open_dictionary();
    }
    // JISYO.DIC as the disk has it once the stream's buffer is written
    // (every open stream's: the dictionary's is not ours to name).
    std::string file() {
        std::fflush(nullptr);
        return test::read_file(drive.file("JISYO.DIC"));
    }
    // Clears the document between compositions of one test.
    void new_document() {
        tav::reset_text_state();
        tav::install_document(tav::TextBuffer, 0, false);
    }
    std::string original;  // JISYO.DIC as installed
};

struct ConversionCase {
    const char* name;
    Keys keys;
    const char* document;  // UTF-8
    bool open = false;
};

// Each case starts from the dictionary as installed, since a commit learns.
TEST_F(Conversion, OkuriganaReadingOffersItsCandidatesWithTheRest) {
    const std::vector<std::string> lines = {"かi /書/欠/"};
    const ConversionCase cases[] = {
        {"first candidate", typed("kaita") + Space + Enter, "書いた"},
        {"second candidate", typed("kaita") + Space + Space + Enter, "欠いた"},
        {"kana after the last", typed("kaita") + repeat(Space, 3) + Enter, "かいた"},
        {"full length again", typed("kaita") + repeat(Space, 4) + Enter, "書いた"},
        {"a letter commits and starts anew", typed("kaita") + Space + typed("ka") + Enter,
         "書いたか"},
        {"a symbol commits too", typed("kaita") + Space + typed(",") + Enter, "書いた、"},
        {"Esc goes back to the kana", typed("kaita") + Space + Esc + Enter, "かいた"},
        {"Esc leaves the pending romaji", typed("kaitak") + Space + Esc + typed("a") + Enter,
         "かいたか"},
        {"Backspace takes the last kana", typed("kaita") + Space + BS + Enter, "かい"},
        {"other keys cancel", typed("kaita") + Space + Down + Enter, "かいた"},
        {"the paste key does not", typed("kaita") + Space + Paste + Enter, "書いた"},
        {"Space without kana does nothing", typed("k") + Space + typed("a") + Enter, "か"},
        {"Esc inserts nothing", typed("kaita") + Space + Esc, "", true},
    };
    for (const ConversionCase& c : cases) {
        install(lines);
        new_document();
        EXPECT_EQ(compose(c.keys), c.open) << c.name;
        EXPECT_EQ(hex(document()), hex(sjis(c.document))) << c.name;
    }
}

// Longest reading first, each length with its okurigana letter and then
// plain: かいた, かいt, かい, かi, か.
TEST_F(Conversion, SpaceRunsThroughEveryReadingLength) {
    const char* expected[] = {"A", "Bた", "Cた", "Dいた", "Eいた", "かいた", "A"};
    for (int spaces = 1; spaces <= 7; ++spaces) {
        install({"かいた /A/", "かいt /B/", "かい /C/", "かi /D/", "か /E/"});
        new_document();
        EXPECT_FALSE(compose(typed("kaita") + repeat(Space, spaces) + Enter));
        EXPECT_EQ(hex(document()), hex(sjis(expected[spaces - 1]))) << spaces << " spaces";
    }
    // Readings without an entry are passed over.
    install({"かいt /B/", "か /E/"});
    new_document();
    EXPECT_FALSE(compose(typed("kaita") + Space + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("Eいた")));
}

// A word typed to its last n is looked up with ん: the n is not left
// pending (ほ would be the reading, or にほ).
TEST_F(Conversion, ALastNIsPartOfTheReading) {
    const std::vector<std::string> lines = {
        "にほん /日本/", "にほ /二歩/",           "ほん /本/",
        "ほ /保/",       "しんかんせん /新幹線/", "しんかん /新館/"};
    const ConversionCase cases[] = {
        {"nihon", typed("nihon") + Space + Enter, "日本"},
        {"hon", typed("hon") + Space + Enter, "本"},
        {"shinkansen", typed("shinkansen") + Space + Enter, "新幹線"},
        {"a letter goes on after it", typed("nihon") + Space + typed("wo") + Enter, "日本を"},
        {"Esc shows the ん", typed("hon") + Space + Esc + Enter, "ほん"},
        {"nn as before", typed("honn") + Space + Enter, "本"},
        {"a pending consonant is left out", typed("hok") + Space + Enter, "保"},
    };
    for (const ConversionCase& c : cases) {
        install(lines);
        new_document();
        EXPECT_EQ(compose(c.keys), c.open) << c.name;
        EXPECT_EQ(hex(document()), hex(sjis(c.document))) << c.name;
    }
}

// A word that a shorter reading's line spells again is shown once, where it
// comes first; the walk goes on past it.
TEST_F(Conversion, AWordOfSeveralLinesIsOfferedOnce) {
    const char* expected[] = {"打ち合わせ", "打合せ",     "打ち合せ",
                              "内あわせ",   "うちあわせ", "打ち合わせ"};
    for (int spaces = 1; spaces <= 6; ++spaces) {
        install(
            {"うちあわせ /打ち合わせ/打合せ/", "うちあわs /打合/打ち合/打ち合わ/", "うち /内/"});
        new_document();
        EXPECT_FALSE(compose(typed("uchiawase") + repeat(Space, spaces) + Enter));
        EXPECT_EQ(hex(document()), hex(sjis(expected[spaces - 1]))) << spaces << " spaces";
    }
}

TEST_F(Conversion, UpLeftAndRight) {
    const std::vector<std::string> lines = {"かんじ /感じ/漢字/", "かんじ /幹事/", "かん /缶/",
                                            "か /蚊/"};
    const ConversionCase cases[] = {
        {"across two lines", typed("kanji") + repeat(Space, 3) + Enter, "幹事"},
        {"then shorter readings", typed("kanji") + repeat(Space, 4) + Enter, "缶じ"},
        {"Up goes back", typed("kanji") + Space + Space + Up + Enter, "感じ"},
        {"Up on the first stays", typed("kanji") + Space + Up + Enter, "感じ"},
        {"Up stops at its line", typed("kanji") + repeat(Space, 3) + Up + Enter, "幹事"},
        {"Space after Up starts the reading again",
         typed("kanji") + Space + Space + Up + Space + Space + Enter, "漢字"},
        {"Left shortens", typed("kanji") + Space + Left + Enter, "缶じ"},
        {"Left again", typed("kanji") + Space + Left + Left + Enter, "蚊んじ"},
        {"Left at one unit does nothing", typed("kanji") + Space + Left + Left + Left + Enter,
         "蚊んじ"},
        {"Right lengthens", typed("kanji") + Space + Left + Left + Right + Enter, "缶じ"},
        {"Right at full length does nothing", typed("kanji") + Space + Right + Enter, "感じ"},
        {"Up with the kana shown", typed("ka") + Space + Space + Up + Space + Enter, "蚊"},
    };
    for (const ConversionCase& c : cases) {
        install(lines);
        new_document();
        EXPECT_EQ(compose(c.keys), c.open) << c.name;
        EXPECT_EQ(hex(document()), hex(sjis(c.document))) << c.name;
    }
}

TEST_F(Conversion, KatakanaWithoutEntriesIsCommittedOnce) {
    install({"かい /貝/"});
    EXPECT_TRUE(compose(typed("kana") + F7 + Space + typed("d")));
    EXPECT_EQ(hex(document()), hex(sjis("カナ")));
    EXPECT_EQ(text_of(tav::composition_line.data()), "d");
}

std::string line_of(const std::string& utf8) {
    return sjis(utf8) + "\r\n";
}

TEST_F(Conversion, LearningMovesTheCandidateToTheFrontOfItsLine) {
    const std::vector<std::string> lines = {"かんじ /感じ/漢字/幹事/", "さい /差異/",
                                            "じ /文字/字/"};
    install(lines);
    std::size_t size = original.size();
    ASSERT_EQ(tav::learning, 1);

    EXPECT_FALSE(compose(typed("kanji") + repeat(Space, 3) + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("幹事")));
    std::string learned = original;
    std::string before = line_of("かんじ /感じ/漢字/幹事/");
    learned.replace(0, before.size(), line_of("かんじ /幹事/感じ/漢字/"));
    EXPECT_EQ(hex(file()), hex(learned));
    EXPECT_EQ(file().size(), size);

    new_document();
    EXPECT_FALSE(compose(typed("zi") + Space + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("字")));
    std::size_t at = learned.find(line_of("じ /文字/字/"));
    ASSERT_NE(at, std::string::npos);
    learned.replace(at, line_of("じ /字/文字/").size(), line_of("じ /字/文字/"));
    EXPECT_EQ(hex(file()), hex(learned));

    // The new order is what the next conversion offers.
    new_document();
    EXPECT_FALSE(compose(typed("kanji") + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("幹事")));
    EXPECT_EQ(hex(file()), hex(learned));
}

// The builder puts the okuri-ari words into the whole reading's line, so the
// word chosen there is first for that reading in the next session.
TEST_F(Conversion, AWordOfAnOkuriganaLineLearntIsFirstInTheNextSession) {
    install({"うちあわせ /打合せ/打ち合わせ/", "うちあわs /打合/打ち合わ/"});
    EXPECT_FALSE(compose(typed("uchiawase") + Space + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("打ち合わせ")));
    std::string learned = original;
    const std::string before = line_of("うちあわせ /打合せ/打ち合わせ/");
    learned.replace(learned.find(before), before.size(), line_of("うちあわせ /打ち合わせ/打合せ/"));
    EXPECT_EQ(hex(file()), hex(learned));

    // The next session reads the files afresh.
    reopen();
    for (const char* typing : {"uchiawase", "utiawase"}) {
        new_document();
        EXPECT_FALSE(compose(typed(typing) + Space + Enter)) << typing;
        EXPECT_EQ(hex(document()), hex(sjis("打ち合わせ"))) << typing;
    }
    new_document();
    EXPECT_FALSE(compose(typed("uchiawase") + Space + Space + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("うちあわせ"))) << "each word once";
}

TEST_F(Conversion, LearningOffChangesOnlyTheGroupHeld) {
    install({"かんじ /感じ/漢字/幹事/", "さい /差異/"});
    tav::learning = 0;
    EXPECT_FALSE(compose(typed("kanji") + repeat(Space, 3) + Enter));
    EXPECT_EQ(hex(file()), hex(original));
    // Offered first while the group stays loaded...
    new_document();
    EXPECT_FALSE(compose(typed("kanji") + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("幹事")));
    // ...and in the file's order once another group has been read.
    new_document();
    EXPECT_FALSE(compose(typed("sai") + Space + Enter));
    new_document();
    EXPECT_FALSE(compose(typed("kanji") + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("感じ")));
    EXPECT_EQ(hex(file()), hex(original));
}

TEST_F(Conversion, CommittingTheFirstCandidateWritesTheLineAsHeld) {
    install({"かんじ /感じ/漢字/", "さい /差異/"});
    EXPECT_FALSE(compose(typed("kanji") + Space + Esc + Esc));  // the group is loaded
    // The file changes under the editor; the line it holds is written back.
    std::string changed = original;
    changed.replace(0, line_of("かんじ /漢字/感じ/").size(), line_of("かんじ /漢字/感じ/"));
    test::write_file(drive.file("JISYO.DIC"), changed);
    new_document();
    EXPECT_FALSE(compose(typed("kanji") + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("感じ")));
    EXPECT_EQ(hex(file()), hex(original));
}

TEST_F(Conversion, CommittingTheKanaLearnsNothing) {
    install({"かんじ /感じ/漢字/"});
    EXPECT_FALSE(compose(typed("kanji") + repeat(Space, 3) + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("かんじ")));
    EXPECT_EQ(hex(file()), hex(original));
    new_document();
    EXPECT_FALSE(compose(typed("kanji") + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("感じ")));
}

// A candidate with the rest of the composition may be longer than the
// status row: it is inserted whole.
TEST_F(Conversion, LongCandidatesAreInsertedWhole) {
    std::string long_candidate;
    for (int i = 0; i < 30; ++i) long_candidate += "漢";
    std::string longest;
    for (int i = 0; i < 470; ++i) longest += "字";  // 940 bytes: the line is 1008
    install({"か /" + long_candidate + "/" + longest + "/"});
    EXPECT_FALSE(compose(typed("kaitara") + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis(long_candidate + "いたら")));
    new_document();
    EXPECT_FALSE(compose(typed("kaitara") + Space + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis(longest + "いたら")));
    EXPECT_EQ(hex(file()), hex(line_of("か /" + longest + "/" + long_candidate + "/")));
}

// A line of 1024 bytes or more is cut in memory; its candidates in the
// part held are offered, and learning leaves the file alone.
TEST_F(Conversion, LineTooLongToHoldIsNeverWrittenBack) {
    std::string filler;
    for (int i = 0; i < 600; ++i) filler += "字";
    install({"か /蚊/課/" + filler + "/"});
    EXPECT_FALSE(compose(typed("ka") + Space + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("課")));
    EXPECT_EQ(hex(file()), hex(original));
    new_document();
    EXPECT_FALSE(compose(typed("ka") + Space + Enter));
    EXPECT_EQ(hex(document()), hex(sjis("蚊")));
}

}  // namespace
