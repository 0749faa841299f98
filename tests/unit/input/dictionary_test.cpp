// The dictionary pair: opening it with its messages, the group held in
// memory, the search for a reading and the walk through its candidates, on
// small dictionaries made in the test and on the one the build makes.
#include "input/dictionary.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "control/reset.h"
#include "control/startup.h"
#include "platform/host_link.h"
#include "support/dictionary_files.h"
#include "support/input_session.h"
#include "support/process_end.h"
#include "support/temp_dir.h"

namespace {

using test::sjis;

const std::uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.c_str());
}
std::string text_of(const std::uint8_t* s) {
    return s ? reinterpret_cast<const char*>(s) : "(none)";
}

using test::index_record;

// A dictionary of the given lines, in file order, each ended by LF.
using Dictionary = test::DictionaryFiles;
Dictionary make_dictionary(const std::vector<std::string>& lines) {
    return test::dictionary_files(lines);
}

using test::ProcessEnded;

class DictionaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tav::reset_all();
        pc::set_exit_handler(test::throw_process_ended);
        setenv("TAV_DRIVE_D", drive.path().c_str(), 1);
        setenv("TAV_DRIVE_C", drive_c.path().c_str(), 1);
        set_paths();
    }
    // The pair on drive D:, as start-up would name it; a reset forgets it.
    void set_paths() {
        std::snprintf(tav::index_path.data(), tav::index_path.size(), "D:\\JISYO.IDX");
        std::snprintf(tav::dictionary_path.data(), tav::dictionary_path.size(), "D:\\JISYO.DIC");
    }
    void TearDown() override {
        tav::reset_dictionary();
        pc::set_exit_handler(nullptr);
        unsetenv("TAV_DRIVE_D");
        unsetenv("TAV_DRIVE_C");
    }

    void install(const Dictionary& d) { install(d.idx, d.dic); }
    void install(const std::string& idx, const std::string& dic) {
        test::write_file(drive.file("JISYO.IDX"), idx);
        test::write_file(drive.file("JISYO.DIC"), dic);
        tav::reset_dictionary();
        set_paths();
        tav::open_dictionary();
    }
    std::string file() { return test::read_file(drive.file("JISYO.DIC")); }

    // The status and console output of open_dictionary.
    int open_failing(std::string& output) {
        tav::reset_dictionary();
        set_paths();
        testing::internal::CaptureStdout();
        int status = -1;
        try {
            tav::open_dictionary();
        } catch (const ProcessEnded& e) {
            status = e.status;
        }
        std::fflush(stdout);
        output = testing::internal::GetCapturedStdout();
        return status;
    }

    test::TempDir drive;
    test::TempDir drive_c;
};

// ---- opening -----------------------------------------------------------------------

TEST_F(DictionaryTest, OpeningReadsTheIndexAndKeepsTheTextOpen) {
    Dictionary d = make_dictionary({sjis("あい /愛/"), sjis("かい /貝/")});
    install(d);
    // Opening reads no group; each record's key and offset lead to its
    // group, the closing record's offset ends the last one.
    EXPECT_EQ(tav::dictionary_reads, 0u);
    EXPECT_EQ(text_of(tav::next_candidate(bytes(sjis("かい")), tav::CandidateMode::new_search)),
              sjis("貝"));
    EXPECT_EQ(tav::find_entry(bytes(sjis("かい"))), static_cast<std::int32_t>(d.offsets[1]));
    EXPECT_EQ(text_of(tav::next_candidate(bytes(sjis("あい")), tav::CandidateMode::new_search)),
              sjis("愛"));
    EXPECT_EQ(tav::dictionary_reads, 2u);
    // JISYO.DIC stays open: a file removed after opening is still read.
    std::remove(drive.file("JISYO.DIC").c_str());
    EXPECT_EQ(text_of(tav::next_candidate(bytes(sjis("かい")), tav::CandidateMode::new_search)),
              sjis("貝"));
}

TEST_F(DictionaryTest, FallsBackToDriveC) {
    Dictionary d = make_dictionary({sjis("あい /愛/")});
    std::string dic_dir = drive_c.file("DIC");
    ASSERT_EQ(std::system(("mkdir -p '" + dic_dir + "'").c_str()), 0);
    test::write_file(dic_dir + "/JISYO.IDX", d.idx);
    test::write_file(dic_dir + "/JISYO.DIC", d.dic);
    tav::open_dictionary();  // nothing on drive D
    EXPECT_EQ(tav::find_entry(bytes(sjis("あい"))), 0);
}

TEST_F(DictionaryTest, MissingFilesEndTheStartWithTheirMessage) {
    std::string output;
    EXPECT_EQ(open_failing(output), 255);
    EXPECT_EQ(output, "ERROR --- cannot open JISYO.IDX !!\n");

    test::write_file(drive.file("JISYO.IDX"), index_record(0x82A0, 0));
    EXPECT_EQ(open_failing(output), 255);
    EXPECT_EQ(output, "ERROR --- cannot open JISYO.DIC !!\n");
}

TEST_F(DictionaryTest, IndexRecordsAfterTheHundredthAreIgnored) {
    // Group i is one line of 10 bytes at 10 * i, its reading the key's two
    // bytes: 0x88, then i.
    auto reading_of = [](int i) { return std::string{'\x88', static_cast<char>(i)}; };
    std::string idx;
    std::string dic;
    for (int i = 0; i < 130; ++i) {
        idx += index_record(static_cast<std::uint16_t>(0x8800 + i),
                            static_cast<std::uint32_t>(i * 10));
        dic += reading_of(i) + " /abcd/\n";
    }
    ASSERT_EQ(dic.size(), 1300u);
    idx += "abc";  // a piece of a record
    // With 100 records read, the hundredth only closes the group before it.
    install(idx, dic);
    EXPECT_EQ(tav::find_entry(bytes(reading_of(98))), 980);
    EXPECT_EQ(tav::find_entry(bytes(reading_of(99))), -1);
    EXPECT_EQ(tav::find_entry(bytes(reading_of(100))), -1);

    // Seven whole records and a piece of the eighth: seven are read.
    install(idx.substr(0, 6 * 7 + 5), dic);
    EXPECT_EQ(tav::find_entry(bytes(reading_of(5))), 50);
    EXPECT_EQ(tav::find_entry(bytes(reading_of(6))), -1);
}

// ---- the search ----------------------------------------------------------------------

class SmallDictionary : public DictionaryTest {
  protected:
    void SetUp() override {
        DictionaryTest::SetUp();
        // In byte order: the okurigana letter comes before every kana.
        lines = {
            sjis("あい /愛/藍/"), sjis("あいk /開/"), sjis("あお /青/"),       sjis("かk /書/欠/"),
            sjis("かい /貝/"),    sjis("かい /回/"),  sjis("かいしゃ /会社/"), sjis("さくら /桜/"),
        };
        d = make_dictionary(lines);
        install(d);
    }
    std::vector<std::string> lines;
    Dictionary d;
};

TEST_F(SmallDictionary, FindsEntriesByReading) {
    struct FindCase {
        std::string reading;
        std::int32_t line;  // index into lines, or -1
    };
    const FindCase cases[] = {
        {sjis("あい"), 0},  // first line of its group
        {sjis("あいk"), 1},
        {sjis("あお"), 2},
        {sjis("かい"), 4},  // first of two lines
        {sjis("かいしゃ"), 6},
        {sjis("かk"), 3},
        {sjis("さくら"), 7},  // the last group
        {sjis("あ"), -1},     // only the beginning of longer readings
        {sjis("か"), -1},
        {sjis("かいし"), -1},
        {sjis("あいう"), -1},
        {sjis("たいこ"), -1},  // no record for た
        {"a", -1},
        {sjis("さ"), -1},
    };
    for (const FindCase& c : cases) {
        std::int32_t expected =
            c.line < 0 ? -1
                       : static_cast<std::int32_t>(d.offsets[static_cast<std::size_t>(c.line)]);
        EXPECT_EQ(tav::find_entry(bytes(c.reading)), expected) << c.line;
    }
}

TEST_F(SmallDictionary, HoldsOneGroupAndReadsItOnce) {
    EXPECT_EQ(tav::find_entry(bytes(sjis("かい"))), static_cast<std::int32_t>(d.offsets[4]));
    EXPECT_EQ(tav::dictionary_reads, 1u);
    EXPECT_EQ(tav::find_entry(bytes(sjis("かk"))), static_cast<std::int32_t>(d.offsets[3]));
    EXPECT_EQ(tav::find_entry(bytes(sjis("かいしゃ"))), static_cast<std::int32_t>(d.offsets[6]));
    EXPECT_EQ(tav::dictionary_reads, 1u);
    // A reading without a record does not touch the group held.
    EXPECT_EQ(tav::find_entry(bytes(sjis("たいこ"))), -1);
    EXPECT_EQ(tav::find_entry(bytes(sjis("かい"))), static_cast<std::int32_t>(d.offsets[4]));
    EXPECT_EQ(tav::dictionary_reads, 1u);
    EXPECT_EQ(tav::find_entry(bytes(sjis("あお"))), static_cast<std::int32_t>(d.offsets[2]));
    EXPECT_EQ(tav::dictionary_reads, 2u);
}

TEST_F(SmallDictionary, TheLastRecordsKeyIsNotFound) {
    // Without the closing record, the record of さ is the last: it only
    // closes the group of か.
    install(d.idx.substr(0, d.idx.size() - 6), d.dic);
    EXPECT_EQ(tav::find_entry(bytes(sjis("さくら"))), -1);
    EXPECT_EQ(tav::find_entry(bytes(sjis("かいしゃ"))), static_cast<std::int32_t>(d.offsets[6]));
}

TEST_F(DictionaryTest, FirstRecordWithTheKeyWins) {
    std::string dic = sjis("かい /貝/") + "\n" + sjis("かお /顔/") + "\n";
    std::uint32_t second = static_cast<std::uint32_t>(sjis("かい /貝/").size() + 1);
    std::string idx = index_record(0x82A9, 0) + index_record(0x82A9, second) +
                      index_record(0, static_cast<std::uint32_t>(dic.size()));
    install(idx, dic);
    EXPECT_EQ(tav::find_entry(bytes(sjis("かい"))), 0);
    EXPECT_EQ(tav::find_entry(bytes(sjis("かお"))), -1);  // in the second record's group
}

TEST_F(DictionaryTest, EmptyAndReversedRangesReadNothing) {
    std::string dic = sjis("かい /貝/") + "\n";
    std::string idx = index_record(0x82A9, 5) + index_record(0x82A0, 5) + index_record(0x82B3, 0) +
                      index_record(0, 0);
    install(idx, dic);
    EXPECT_EQ(tav::find_entry(bytes(sjis("かい"))), -1);
    EXPECT_EQ(tav::find_entry(bytes(sjis("あい"))), -1);
    EXPECT_EQ(tav::find_entry(bytes(sjis("さい"))), -1);
    EXPECT_EQ(tav::dictionary_reads, 0u);
}

// Lines of `length` bytes with the LF: the reading, a space and one
// candidate of filler.
std::string padded_line(const std::string& reading, std::size_t length) {
    std::string line = reading + " /";
    line += std::string(length - line.size() - 2, 'z');
    return line + "/";
}

// The probes read the line after the first LF at or after their mid, so a
// line that begins exactly at a mid is passed over by its probe; the entry
// right after it is still found.
TEST_F(DictionaryTest, EntryAfterALineAtAProbesMid) {
    std::string a = sjis("あ");
    std::vector<std::string> lines = {padded_line(a + "aa", 500), padded_line(a + "ab", 20),
                                      a + "ac /" + sjis("漢") + "/", padded_line(a + "ad", 300)};
    Dictionary d = make_dictionary(lines);
    lines.push_back(padded_line(a + "ae", 1000 - d.dic.size()));
    d = make_dictionary(lines);
    ASSERT_EQ(d.dic.size(), 1000u);
    ASSERT_EQ(d.offsets[1], 500u);  // the mid of the first probe after the first line
    install(d);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string reading = lines[i].substr(0, lines[i].find(' '));
        EXPECT_EQ(tav::find_entry(bytes(reading)), static_cast<std::int32_t>(d.offsets[i]))
            << "line " << i;
    }
}

// A probe whose mid lies in the group's last line finds no line to read;
// the entry is that last line.
TEST_F(DictionaryTest, EntryThatIsTheGroupsLastLongLine) {
    std::string a = sjis("あ");
    std::vector<std::string> lines = {a + "aa /x/", padded_line(a + "ab", 1000 - 9)};
    Dictionary d = make_dictionary(lines);
    ASSERT_EQ(d.dic.size(), 1000u);
    install(d);
    EXPECT_EQ(tav::find_entry(bytes(a + "ab")), static_cast<std::int32_t>(d.offsets[1]));
    EXPECT_EQ(tav::find_entry(bytes(a + "aa")), 0);
    EXPECT_EQ(tav::find_entry(bytes(a + "ac")), -1);
}

// Random groups of many sizes: every reading is found at its first line,
// and nothing else is found.
TEST_F(DictionaryTest, EveryReadingOfRandomGroupsIsFound) {
    std::mt19937 random(4711);
    const std::string kana[] = {sjis("あ"), sjis("い"), sjis("か"), sjis("ん")};
    for (int round = 0; round < 60; ++round) {
        std::set<std::string> readings;
        std::size_t count = 2 + random() % (round < 30 ? 60 : 450);
        while (readings.size() < count) {
            std::string r = sjis("か");
            std::size_t n = 1 + random() % 4;
            for (std::size_t i = 0; i < n; ++i) r += kana[random() % 4];
            if (random() % 4 == 0) r += static_cast<char>('a' + random() % 3);
            readings.insert(r);
        }
        std::vector<std::string> lines;
        std::vector<std::string> line_readings;
        for (const std::string& r : readings) {
            int copies = random() % 5 == 0 ? 2 : 1;
            for (int c = 0; c < copies; ++c) {
                std::string line = r + " /";
                std::size_t fields = 1 + random() % 3;
                for (std::size_t f = 0; f < fields; ++f) {
                    line += std::string(1 + random() % 40, static_cast<char>('A' + c)) + "/";
                }
                lines.push_back(line);
                line_readings.push_back(r);
            }
        }
        std::sort(lines.begin(), lines.end(), [](const std::string& x, const std::string& y) {
            return std::lexicographical_compare(
                x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
                    return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
                });
        });
        Dictionary d = make_dictionary(lines);
        if (d.dic.size() > static_cast<std::size_t>(tav::block_buffer_size)) continue;
        install(d);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string r = lines[i].substr(0, lines[i].find(' '));
            if (i > 0 && lines[i - 1].substr(0, lines[i - 1].find(' ')) == r) continue;
            ASSERT_EQ(tav::find_entry(bytes(r)), static_cast<std::int32_t>(d.offsets[i]))
                << "round " << round << " line " << i << " of " << lines.size();
            std::string longer = r + sjis("う");  // sorts after r's lines, never present
            ASSERT_EQ(tav::find_entry(bytes(longer)), -1) << "round " << round;
        }
        EXPECT_EQ(tav::find_entry(bytes(sjis("か"))), -1);
        EXPECT_EQ(tav::dictionary_reads, 1u);
    }
}

TEST_F(DictionaryTest, GroupOfExactlyTheBufferSizeLoadsWhole) {
    std::string k = sjis("か");
    std::vector<std::string> lines;
    std::size_t size = 0;
    for (int i = 0; size + 200 < 26624; ++i) {
        char r[8];
        std::snprintf(r, sizeof r, "%04d", i);
        lines.push_back(padded_line(k + r, 100));
        size += 100;
    }
    lines.push_back(padded_line(k + "9999", 26624 - size));
    Dictionary d = make_dictionary(lines);
    ASSERT_EQ(d.dic.size(), 26624u);
    install(d);
    EXPECT_EQ(tav::find_entry(bytes(k + "9999")), static_cast<std::int32_t>(d.offsets.back()));
    // The group's last byte is held: the last line's candidate is offered.
    EXPECT_EQ(text_of(tav::next_candidate(bytes(k + "9999"), tav::CandidateMode::new_search)),
              std::string(26624 - size - 10, 'z'));
    EXPECT_EQ(tav::find_entry(bytes(k + "0000")), 0);
    EXPECT_EQ(tav::find_entry(bytes(k + "0131")), static_cast<std::int32_t>(d.offsets[131]));
    EXPECT_EQ(tav::dictionary_reads, 1u);
}

TEST_F(DictionaryTest, LongerGroupIsSearchedInWhatTheBufferHolds) {
    std::string k = sjis("か");
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
        char r[8];
        std::snprintf(r, sizeof r, "%04d", i);
        lines.push_back(padded_line(k + r, 100));  // 40000 bytes
    }
    Dictionary d = make_dictionary(lines);
    install(d);
    EXPECT_EQ(tav::find_entry(bytes(k + "0100")), static_cast<std::int32_t>(d.offsets[100]));
    EXPECT_EQ(tav::find_entry(bytes(k + "0265")), static_cast<std::int32_t>(d.offsets[265]));
    // 0266 is cut by the end of the buffer: its beginning is held, its
    // candidate is not. The lines after it are not held at all.
    EXPECT_EQ(tav::find_entry(bytes(k + "0266")), static_cast<std::int32_t>(d.offsets[266]));
    EXPECT_EQ(tav::next_candidate(bytes(k + "0266"), tav::CandidateMode::new_search), nullptr);
    EXPECT_FALSE(tav::entry_line_rewritable());
    EXPECT_EQ(tav::find_entry(bytes(k + "0267")), -1);
    EXPECT_EQ(tav::find_entry(bytes(k + "0399")), -1);
    EXPECT_EQ(tav::dictionary_reads, 1u);
}

TEST_F(DictionaryTest, LongLineIsCutAndTheNextLineStillFound) {
    std::string k = sjis("か");
    std::vector<std::string> lines = {k + "a /A/", padded_line(k + "b", 3000), k + "c /C/",
                                      padded_line(k + "d", 2000), k + "e /E/"};
    Dictionary d = make_dictionary(lines);
    install(d);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(tav::find_entry(bytes(lines[i].substr(0, lines[i].find(' ')))),
                  static_cast<std::int32_t>(d.offsets[i]))
            << i;
    }
    // A piece of the long line is never taken for a line: a reading that
    // occurs inside it is not found.
    EXPECT_EQ(tav::find_entry(bytes(k + "zzz")), -1);
    // The candidate of the long line runs past the buffer: it offers none.
    EXPECT_EQ(tav::next_candidate(bytes(k + "b"), tav::CandidateMode::new_search), nullptr);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(tav::entry_line.data())), 1023u);
    EXPECT_FALSE(tav::entry_line_rewritable());
}

// ---- the candidate walk ----------------------------------------------------------------

TEST_F(SmallDictionary, CandidatesInOrderAcrossLinesOfOneReading) {
    std::string r = sjis("かい");
    using M = tav::CandidateMode;
    EXPECT_EQ(text_of(tav::next_candidate(bytes(r), M::new_search)), sjis("貝"));
    EXPECT_EQ(text_of(tav::next_candidate(bytes(r), M::previous_in_entry)), sjis("貝"));
    EXPECT_EQ(text_of(tav::next_candidate(bytes(r), M::next_in_entry)), sjis("回"));
    // The walk holds the second line now, and learning would rewrite it.
    EXPECT_EQ(text_of(tav::entry_line.data()), lines[5] + "\n");
    EXPECT_TRUE(tav::entry_line_rewritable());
    // The walk back stops at the first candidate of the second line.
    EXPECT_EQ(text_of(tav::next_candidate(bytes(r), M::previous_in_entry)), sjis("回"));
    // The line after is another reading.
    EXPECT_EQ(tav::next_candidate(bytes(r), M::next_in_entry), nullptr);

    std::string a = sjis("あい");
    EXPECT_EQ(text_of(tav::next_candidate(bytes(a), M::new_search)), sjis("愛"));
    EXPECT_EQ(text_of(tav::next_candidate(bytes(a), M::next_in_entry)), sjis("藍"));
    EXPECT_EQ(text_of(tav::next_candidate(bytes(a), M::previous_in_entry)), sjis("愛"));
    EXPECT_EQ(text_of(tav::next_candidate(bytes(a), M::next_in_entry)), sjis("藍"));
    EXPECT_EQ(tav::next_candidate(bytes(a), M::next_in_entry), nullptr);  // あいk is another
    EXPECT_EQ(tav::next_candidate(bytes(sjis("あ")), M::new_search), nullptr);
}

TEST_F(DictionaryTest, LinesWithoutTwoSlashesOfferNothing) {
    std::string k = sjis("か");
    std::vector<std::string> lines = {k + "a", k + "b /B", k + "c /C/D/", k + "c /", k + "c /E/"};
    Dictionary d = make_dictionary(lines);
    install(d);
    using M = tav::CandidateMode;
    EXPECT_EQ(tav::next_candidate(bytes(k + "a"), M::new_search), nullptr);
    EXPECT_EQ(tav::next_candidate(bytes(k + "b"), M::new_search), nullptr);
    EXPECT_EQ(text_of(tav::next_candidate(bytes(k + "c"), M::new_search)), "C");
    EXPECT_EQ(text_of(tav::next_candidate(bytes(k + "c"), M::next_in_entry)), "D");
    // The line with one "/" has no candidate; the list goes on after it.
    EXPECT_EQ(text_of(tav::next_candidate(bytes(k + "c"), M::next_in_entry)), "E");
    EXPECT_EQ(tav::next_candidate(bytes(k + "c"), M::next_in_entry), nullptr);
    // A walk without a search gives nothing.
    tav::reset_dictionary();
    EXPECT_EQ(tav::next_candidate(bytes(k + "c"), M::next_in_entry), nullptr);
    EXPECT_EQ(tav::next_candidate(bytes(k + "c"), M::previous_in_entry), nullptr);
}

// ---- the dictionary of the build --------------------------------------------------------

TEST(BuiltDictionary, EveryReadingIsFoundAtItsLine) {
    std::string dir = std::string(TAV_DRIVE_C) + "/dic";
    if (!test::file_exists(dir + "/JISYO.DIC") || !test::file_exists(dir + "/JISYO.IDX")) {
        GTEST_SKIP() << "no dictionary in " << dir;
    }
    tav::reset_all();
    setenv("TAV_DRIVE_C", TAV_DRIVE_C, 1);
    std::snprintf(tav::index_path.data(), tav::index_path.size(), "C:\\dic\\jisyo.idx");
    std::snprintf(tav::dictionary_path.data(), tav::dictionary_path.size(), "C:\\dic\\jisyo.dic");
    tav::open_dictionary();
    std::string dic = test::read_file(dir + "/JISYO.DIC");
    // The group offsets, as JISYO.IDX's little-endian records give them
    // (the start reads the first hundred).
    std::string idx = test::read_file(dir + "/JISYO.IDX");
    std::vector<std::size_t> offsets;
    for (std::size_t r = 0; r + 6 <= idx.size() && offsets.size() < tav::dict_index_size; r += 6) {
        std::size_t offset = 0;
        for (std::size_t b = 0; b < 4; ++b)
            offset |= static_cast<std::size_t>(static_cast<unsigned char>(idx[r + 2 + b])) << 8 * b;
        offsets.push_back(offset);
    }
    ASSERT_GT(offsets.size(), 1u);

    std::size_t found = 0;
    for (std::size_t record = 0; record + 1 < offsets.size(); ++record) {
        std::size_t s = offsets[record];
        std::size_t e = offsets[record + 1];
        ASSERT_LE(s, e);
        ASSERT_LE(e - s, static_cast<std::size_t>(tav::block_buffer_size)) << "group " << record;
        std::string previous;
        for (std::size_t p = s; p < e;) {
            std::size_t lf = dic.find('\n', p);
            std::size_t end = lf == std::string::npos || lf >= e ? e : lf + 1;
            std::string line = dic.substr(p, end - p);
            std::string reading = line.substr(0, line.find(' '));
            ASSERT_NE(line.find(' '), std::string::npos) << "line at " << p;
            if (reading != previous) {
                ASSERT_EQ(tav::find_entry(bytes(reading)), static_cast<std::int32_t>(p))
                    << "line at " << p;
                ++found;
            }
            previous = reading;
            p = end;
        }
    }
    EXPECT_GT(found, 1000u);
    tav::reset_dictionary();
    unsetenv("TAV_DRIVE_C");
}

}  // namespace
