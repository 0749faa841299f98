// Damaged, odd and hostile input end to end through the script host: data
// files missing their contents, cut, oversized, made directories or named
// pipes; dictionaries with broken indexes, groups and lines;
// documents at the capacity's edges and with odd bytes, edited and saved;
// names at the rules' edges. Each row: what the editor prints, its status
// (never a signal), and what the files hold afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/dictionary_files.h"
#include "support/run_tav.h"

namespace {

using test::RunResult;
using test::Workspace;

// kai is two double-byte characters, four bytes, so kai_line is 4 + 2 + 2 + 1 = 9 bytes, a size
// that several rows below count on. The case tables copy these strings while they are being
// initialised, which happens in order of definition, so the strings must stay above the tables.
const std::string kai = "\x82\xA9\x82\xA2";   // かい, the reading the rows type
const std::string kaki = "\x82\xA9\x82\xAB";  // かき
const std::string shell = "\x8A\x4C";         // 貝, its first candidate
const std::string kai_line = kai + " /" + shell + "/";

// An index record; the offsets here all fit 32 bits.
std::string record(unsigned key, std::size_t offset) {
    // The casts keep the low 16 bits of the key and the low 32 bits of the offset; a larger value
    // would wrap silently.
    return test::index_record(static_cast<std::uint16_t>(key), static_cast<std::uint32_t>(offset));
}

std::string dic_path(const Workspace& ws, const char* name) {
    return ws.drive_c + "/dic/" + name;
}

// The index and dictionary the row's lines make, written in place of the
// workspace's own.
void install_dictionary(const Workspace& ws, const std::vector<std::string>& lines) {
    // Both files come from the same lines. Rows that want the two to disagree call this first and
    // then overwrite one of them.
    std::string index, dictionary;
    test::make_dictionary(lines, index, dictionary);
    test::write_file(dic_path(ws, "JISYO.IDX"), index);
    test::write_file(dic_path(ws, "JISYO.DIC"), dictionary);
}

void make_directory_of(const std::string& path) {
    // create_directory does not replace a file, so the workspace's own file has to go first.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
}

// A named pipe that nobody writes: opening it for reading, or reading it,
// would wait for ever.
void make_fifo_of(const std::string& path) {
    std::filesystem::remove(path);
    // mkfifo fails if the path exists, hence the removal above. Without the throw, a failure would
    // leave no file at the path, and the row could get its "cannot open" message for the wrong
    // reason.
    if (mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("mkfifo " + path);
}

// One row: spoil alters a fresh workspace before the editor starts, and the other fields say what
// must hold once it has ended. All rows send the same keys, so saved also tells how the lookup
// went: shell when かい was converted, kai when no candidate was found.
struct DataCase {
    // Becomes the test's parameter name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(const Workspace&)> spoil;
    std::string out;       // console output
    int status;            // exit status
    std::string saved;     // NEW.TXT afterwards; "-" for no file
    // Compared only if JISYO.DIC is a regular file after spoil; where it is a directory or a pipe
    // the flag has no effect.
    bool dictionary_kept;  // JISYO.DIC byte for byte as before the run
};

// googletest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const DataCase& c, std::ostream* os) {
    *os << c.name;
}

// Filler records with keys counting up from 0x8140: 100 of them reach 0x81A3 and 149 reach 0x81D4,
// all below かい's 0x82A9, so none can match it. The first offset is separate because it also ends
// the range of whatever record stands before the filler.
std::string repeated_records(std::size_t count, std::size_t first_offset, std::size_t offset) {
    std::string index;
    for (std::size_t i = 0; i < count; ++i)
        index += record(static_cast<unsigned>(0x8140 + i), i == 0 ? first_offset : offset);
    return index;
}

// A data file that cannot be opened stops the start with status 255 and nothing saved. One that
// opens with damaged contents lets the editor run and end with 0, and the damage shows only in
// whether かい could be converted.
const DataCase data_cases[] = {
    // ---- FONT.14 ----
    {"font_empty", [](const Workspace& ws) { test::write_file(ws.drive_c + "/font/FONT.14", ""); },
     "", 0, shell, true},
    {"font_cut_inside_a_record",
     [](const Workspace& ws) {
         // 28 * 250 + 13 = 7013 bytes: 250 whole records of 28 bytes and 13 bytes of the next one.
         test::write_file(ws.drive_c + "/font/FONT.14",
                          test::fixture_font(300).substr(0, 28 * 250 + 13));
     },
     "", 0, shell, true},
    {"font_oversized",
     [](const Workspace& ws) {
         test::write_file(ws.drive_c + "/font/FONT.14",
                          test::fixture_font(6879) + std::string(300000, '\xFF'));
     },
     "", 0, shell, true},
    {"font_is_a_directory",
     [](const Workspace& ws) { make_directory_of(ws.drive_c + "/font/FONT.14"); },
     "ERROR --- cannot open FONT.14 !!\n", 255, "-", true},
    {"font_is_a_named_pipe",
     [](const Workspace& ws) { make_fifo_of(ws.drive_c + "/font/FONT.14"); },
     "ERROR --- cannot open FONT.14 !!\n", 255, "-", true},
    // ---- JISYO.IDX ----
    {"index_empty", [](const Workspace& ws) { test::write_file(dic_path(ws, "JISYO.IDX"), ""); },
     "", 0, kai, true},
    {"index_cut_inside_its_closing_record",
     [](const Workspace& ws) {
         install_dictionary(ws, {kai_line});
         std::string index = test::read_file(dic_path(ws, "JISYO.IDX"));
         // Three bytes off the end leave the かい record whole but break the closing record, which
         // gives the end of its range. The row expects no conversion then.
         test::write_file(dic_path(ws, "JISYO.IDX"), index.substr(0, index.size() - 3));
     },
     "", 0, kai, true},
    {"index_is_a_directory",
     [](const Workspace& ws) { make_directory_of(dic_path(ws, "JISYO.IDX")); },
     "ERROR --- cannot open JISYO.IDX !!\n", 255, "-", true},
    {"index_of_150_records_first_used",
     [](const Workspace& ws) {
         install_dictionary(ws, {kai_line});
         const std::size_t size = test::read_file(dic_path(ws, "JISYO.DIC")).size();
         // 1 + 149 = 150 records. The かい record comes first with the range 0 to size, the whole
         // dictionary, and the filler behind it has only empty ranges at the end.
         test::write_file(dic_path(ws, "JISYO.IDX"),
                          record(0x82A9, 0) + repeated_records(149, size, size));
     },
     "", 0, shell, true},
    {"index_of_150_records_hundred_and_first_ignored",
     [](const Workspace& ws) {
         install_dictionary(ws, {kai_line});
         const std::size_t size = test::read_file(dic_path(ws, "JISYO.DIC")).size();
         // 100 + 1 + 1 + 48 = 150 records. The かい record is the 101st and its range is valid, so
         // the unconverted result can only come from its position in the index.
         test::write_file(dic_path(ws, "JISYO.IDX"), repeated_records(100, 0, 0) +
                                                         record(0x82A9, 0) + record(0, size) +
                                                         repeated_records(48, size, size));
     },
     "", 0, kai, true},
    {"index_reversed_range",
     [](const Workspace& ws) {
         install_dictionary(ws, {kai_line});
         // The range starts at 9 and ends at 2, so a plain subtraction would give a negative
         // length, or a huge one if unsigned.
         test::write_file(dic_path(ws, "JISYO.IDX"), record(0x82A9, 9) + record(0, 2));
     },
     "", 0, kai, true},
    {"index_empty_range",
     [](const Workspace& ws) {
         install_dictionary(ws, {kai_line});
         test::write_file(dic_path(ws, "JISYO.IDX"), record(0x82A9, 0) + record(0, 0));
     },
     "", 0, kai, true},
    {"index_past_the_dictionary_end",
     [](const Workspace& ws) {
         install_dictionary(ws, {kai_line});
         // The dictionary is a single short line, so the end at 70000 lies far behind it. The
         // entry itself is inside the file and must still be found.
         test::write_file(dic_path(ws, "JISYO.IDX"), record(0x82A9, 0) + record(0, 70000));
     },
     "", 0, shell, true},
    {"index_offsets_with_the_top_bit_set",
     [](const Workspace& ws) {
         install_dictionary(ws, {kai_line});
         // Both offsets are negative if read as signed 32-bit numbers and far past the file's end
         // if read as unsigned; either way nothing is converted.
         test::write_file(dic_path(ws, "JISYO.IDX"),
                          record(0x82A9, 0x81000000u) + record(0, 0xFFFFFFF0u));
     },
     "", 0, kai, true},
    // ---- JISYO.DIC ----
    {"dictionary_empty",
     [](const Workspace& ws) { test::write_file(dic_path(ws, "JISYO.DIC"), ""); }, "", 0, kai,
     true},
    {"dictionary_is_a_directory",
     [](const Workspace& ws) { make_directory_of(dic_path(ws, "JISYO.DIC")); },
     "ERROR --- cannot open JISYO.DIC !!\n", 255, "-", true},
    // Opened for reading and writing, a pipe opens at once; reading it waits.
    {"dictionary_is_a_named_pipe",
     [](const Workspace& ws) { make_fifo_of(dic_path(ws, "JISYO.DIC")); },
     "ERROR --- cannot open JISYO.DIC !!\n", 255, "-", true},
    {"group_over_26624_bytes_held_in_its_first_part",
     [](const Workspace& ws) {
         // The filler lines are 21 bytes and a line feed, so 1500 of them make 33000 bytes, more
         // than 26624. かい itself sorts before かいa..., so its line is at the start of the group and
         // within the part that is held.
         std::vector<std::string> lines = {kai_line, kaki + " /\x8A\x60/"};  // かき /柿/ at the end
         for (int i = 0; i < 1500; ++i)
             lines.push_back(kai + "a" + std::to_string(10000 + i) + " /xxxxxxxx/");
         install_dictionary(ws, lines);
     },
     "", 0, shell, true},
    {"group_over_26624_bytes_entry_beyond_the_buffer",
     [](const Workspace& ws) {
         // かあ... sorts before かい, which comes after the first 26624 bytes.
         std::vector<std::string> lines = {kai_line};
         // Here the filler sorts first: 1500 lines of 21 bytes, line feed included, put かい at
         // offset 31500, beyond the 26624 bytes held. Counting from 10000 keeps the numbers at
         // five digits, so the lines are equally long.
         for (int i = 0; i < 1500; ++i) {
             lines.push_back("\x82\xA9\x82\xA0" + std::to_string(10000 + i) + " /xxxxxxxx/");
         }
         install_dictionary(ws, lines);
     },
     "", 0, kai, true},
    {"line_of_1023_bytes",
     [](const Workspace& ws) {
         // The count includes the line feed: 9 bytes of kai_line, 1012 of x, the closing slash and
         // the line feed make 1023. The next row has one x more.
         install_dictionary(ws,
                            {kai_line + std::string(1023 - 1 - kai_line.size() - 1, 'x') + "/"});
     },
     "", 0, shell, true},
    {"line_of_1024_bytes",
     [](const Workspace& ws) {
         install_dictionary(ws,
                            {kai_line + std::string(1024 - 1 - kai_line.size() - 1, 'x') + "/"});
     },
     "", 0, shell, true},
    {"line_of_5000_bytes",
     [](const Workspace& ws) { install_dictionary(ws, {kai_line + std::string(5000, 'x') + "/"}); },
     "", 0, shell, true},
    {"line_without_slash", [](const Workspace& ws) { install_dictionary(ws, {kai + " " + shell}); },
     "", 0, kai, true},
    {"line_with_one_slash",
     [](const Workspace& ws) { install_dictionary(ws, {kai + " /" + shell}); }, "", 0, kai, true},
    {"line_without_lf_at_the_file_end",
     [](const Workspace& ws) {
         install_dictionary(ws, {kai_line});
         std::string d = test::read_file(dic_path(ws, "JISYO.DIC"));
         // Drops the last byte, the line feed, so the entry ends with the file.
         test::write_file(dic_path(ws, "JISYO.DIC"), d.substr(0, d.size() - 1));
     },
     "", 0, shell, true},
    {"dictionary_cut_inside_the_group",
     [](const Workspace& ws) {
         install_dictionary(ws, {kai_line, kai + "a /" + shell + shell + "/"});
         std::string d = test::read_file(dic_path(ws, "JISYO.DIC"));
         // 9 + 4 = 13 bytes keep the first line with its line feed and three bytes of the second,
         // which is thus cut inside its reading.
         test::write_file(dic_path(ws, "JISYO.DIC"), d.substr(0, kai_line.size() + 4));
     },
     "", 0, shell, true},
};

class DataFile : public ::testing::TestWithParam<DataCase> {};

// Kana mode: "kai", Space converts, Enter commits (and learns, writing the
// line back), then the document is saved.
TEST_P(DataFile, StartsOrRefusesAsTheSystemSaysAndKeepsTheDictionary) {
    const DataCase& c = GetParam();
    Workspace ws;
    c.spoil(ws);
    // Asked after spoil and before any read: reading a named pipe here would hang the test itself.
    const bool dictionary_is_file = std::filesystem::is_regular_file(dic_path(ws, "JISYO.DIC"));
    // Taken after spoil, so the comparison below shows what the run changed and not what the row
    // did.
    const std::string dictionary_before =
        dictionary_is_file ? test::read_file(dic_path(ws, "JISYO.DIC")) : "";
    RunResult r = test::run_tav(ws.run({"NEW.TXT"}, "\"kai\" Space Enter F2 \"y\" F3"));
    EXPECT_FALSE(r.timed_out);
    // A status of 128 or more stands for an ending signal, except 255, which is the editor's own
    // refusal to start.
    EXPECT_TRUE(r.status < 128 || r.status == 255) << "ended by a signal: " << r.status;
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    if (c.saved == "-") {
        EXPECT_FALSE(test::file_exists(ws.work + "/NEW.TXT"));
    } else {
        EXPECT_EQ(test::read_file(ws.work + "/NEW.TXT"), c.saved);
    }
    if (c.dictionary_kept && dictionary_is_file) {
        EXPECT_EQ(test::read_file(dic_path(ws, "JISYO.DIC")), dictionary_before);
    }
}

// These run as Cases/DataFile, so the plain TEST in DataFile below is a suite of its own when
// filtering by name.
INSTANTIATE_TEST_SUITE_P(Cases, DataFile, ::testing::ValuesIn(data_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(DataFile, LearningRewritesTheLineInPlaceWithoutChangingTheSize) {
    Workspace ws;
    const std::string kou = "\x8D\x62";  // 甲
    // The first line becomes "かい /貝/甲/", 12 bytes. The second Space moves on to 甲, which Enter
    // then commits.
    install_dictionary(
        ws, {kai_line.substr(0, kai_line.size() - 1) + "/" + kou + "/", kaki + " /\x8A\x60/"});
    const std::string before = test::read_file(dic_path(ws, "JISYO.DIC"));
    RunResult r = test::run_tav(ws.run({"NEW.TXT"}, "\"kai\" Space Space Enter F2 \"y\" F3"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::read_file(ws.work + "/NEW.TXT"), kou);
    std::string expected = before;
    // kai_line.size() + 3 is those 12 bytes, and "かい /甲/貝/" is 12 bytes as well. Swapping the
    // candidates therefore moves nothing behind them, and the かき line must be untouched.
    expected.replace(0, kai_line.size() + 3, kai + " /" + kou + "/" + shell + "/");
    EXPECT_EQ(test::read_file(dic_path(ws, "JISYO.DIC")), expected);
}

// ---- documents, edited and saved -----------------------------------------

struct DocumentCase {
    const char* name;
    std::string bytes;  // DOC.TXT before
    std::string keys;
    std::string saved;  // DOC.TXT after
};

void PrintTo(const DocumentCase& c, std::ostream* os) {
    *os << c.name;
}

// F10 comes before letters that are to go in as typed; the kanji row leaves it out to stay in kana
// mode. "ab\x82" with its end marker is 5 bytes, so pairs_at(2) tests 2 + 3 < 5 and fails: BS
// takes one byte and leaves the CR alone. Rows with a NUL give the length, since a plain literal
// would end there.
const DocumentCase document_cases[] = {
    {"lead_byte_at_the_end_then_typed_after", "ab\x82", "F10 C-e \"x\" F2 \"y\" F3", "ab\x82x"},
    {"lead_byte_at_the_end_deleted", "ab\x82", "C-e BS F2 \"y\" F3", "ab"},
    {"nul_lone_cr_lone_lf_edited", std::string("a\0b\rc\nd", 7),
     "F10 C-e \"z\" C-t Right Right BS F2 \"y\" F3", std::string("ab\rc\ndz", 7)},
    {"full_refuses_a_letter", std::string(16000, 'q'), "F10 C-e \"x\" \"k\" F2 \"y\" F3",
     std::string(16000, 'q')},
    {"one_short_takes_a_letter", std::string(15999, 'q'), "F10 C-e \"x\" F2 \"y\" F3",
     std::string(15999, 'q') + "x"},
    {"one_short_refuses_a_kanji", std::string(15999, 'q'),
     "C-e \"kai\" Space Enter \"k\" F2 \"y\" F3", std::string(15999, 'q')},
    {"one_byte_cut_to_nothing", "x", "C-d F2 \"y\" F3", ""},
    // 1025 display lines, as many as the table holds: the cursor reaches the
    // end; a line more is refused with the capacity message (the space
    // after Enter takes it away).
    {"1025_lines_edited_at_the_end", std::string(1024, '\r'), "C-e F10 \"x\" F2 \"y\" F3",
     std::string(1024, '\r') + "x"},
    {"a_1026th_line_refused", std::string(1024, '\r'), "C-e F10 Enter \" \" F2 \"y\" F3",
     std::string(1024, '\r')},
    {"a_1026th_wrapped_line_refused", std::string(1024, '\r') + std::string(77, 'w'),
     "C-e F10 \"w\" \" \" F2 \"y\" F3", std::string(1024, '\r') + std::string(77, 'w')},
};

class EditedDocument : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(EditedDocument, IsSavedAsEdited) {
    const DocumentCase& c = GetParam();
    Workspace ws;
    test::write_file(ws.work + "/DOC.TXT", c.bytes);
    RunResult r = test::run_tav(ws.run({"DOC.TXT"}, c.keys));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string saved = test::read_file(ws.work + "/DOC.TXT");
    // Sizes are compared first for a readable failure; the plain comparison below keeps up to
    // 16000 bytes out of the output.
    EXPECT_EQ(saved.size(), c.saved.size());
    EXPECT_TRUE(saved == c.saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditedDocument, ::testing::ValuesIn(document_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// ---- file names ------------------------------------------------------------

TEST(FileName, EveryRejectedByteGivesInvalidFilename) {
    for (std::string c : {"\"", "*", ",", ";", "<", "=", ">", "?", "]", "|", "\x7F", "\x01", "\t",
                          "\x80", "\xFF"}) {
        Workspace ws;
        const std::string name = "A" + c + "B.TXT";
        RunResult r = test::run_tav(ws.run({name}, ""));
        // A byte that is no printable character is shown as '?' (a tab
        // moves nothing but the cursor).
        const auto b = static_cast<unsigned char>(c[0]);
        // The cast to unsigned char matters: where char is signed, 0x80 and 0xFF would be negative
        // and fail the b >= 0x7F test.
        const std::string shown = (b < 0x20 && b != '\t') || b >= 0x7F ? "A?B.TXT" : name;
        EXPECT_EQ(r.out, "\nInvalid filename [" + shown + "]\n") << static_cast<int>(c[0]);
        EXPECT_EQ(r.status, 0);
    }
}

TEST(FileName, SeventyNineCharactersAreTakenWhole) {
    Workspace ws;
    const std::string dir = std::string(66, 'd');
    const std::string argument = dir + "/ABCDEFGH.TXT";  // 79 characters
    ASSERT_EQ(argument.size(), 79u);
    // As a new document it is saved under its base name where the editor runs.
    RunResult r = test::run_tav(ws.run({argument}, "F10 \"x\" F2 \"y\" F3"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::read_file(ws.work + "/ABCDEFGH.TXT"), "x");
    // As an existing file it is read and written where it is.
    std::filesystem::create_directory(ws.work + "/" + dir);
    test::write_file(ws.work + "/" + argument, "old");
    r = test::run_tav(ws.run({argument}, "F10 \"x\" F2 \"y\" F3"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::read_file(ws.work + "/" + argument), "xold");
}

TEST(FileName, FarLongerArgumentIsRefusedWithoutOverrun) {
    Workspace ws;
    // 5006 characters; the message has to repeat them uncut.
    const std::string argument = std::string(5000, 'd') + "/A.TXT";
    RunResult r = test::run_tav(ws.run({argument}, ""));
    EXPECT_EQ(r.out, "\nInvalid filename [" + argument + "]\n");
    EXPECT_EQ(r.status, 0);
}

}  // namespace
