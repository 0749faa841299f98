// Start-up through the script host: each failure's console line, its line
// breaks and exit status, the file-name rules, and the normal end.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/run_tav.h"

namespace {


using test::RunResult;
using test::Workspace;

struct StartCase {
    const char* name;
    std::vector<std::string> args;
    const char* out;  // exact console output
    int status;
};

// Cases where the program ends before it reads a key.
const StartCase start_cases[] = {
    {"no_argument", {}, "\nUSAGE: tav [filename to open/create]\n", 0},
    {"extra_arguments_ignored_after_bad_name", {"A.B.C", "X.TXT"}, "\nInvalid filename [A.B.C]\n", 0},
    {"nine_before_dot", {"ABCDEFGHI.TXT"}, "\nInvalid filename [ABCDEFGHI.TXT]\n", 0},
    {"nine_without_dot", {"ABCDEFGHI"}, "\nInvalid filename [ABCDEFGHI]\n", 0},
    {"four_after_dot", {"A.TEXT"}, "\nInvalid filename [A.TEXT]\n", 0},
    {"leading_dot", {".TXT"}, "\nInvalid filename [.TXT]\n", 0},
    {"two_dots", {"A.B.C"}, "\nInvalid filename [A.B.C]\n", 0},
    {"ends_in_backslash", {"DIR\\"}, "\nInvalid filename [DIR\\]\n", 0},
    {"ends_in_colon", {"A:"}, "\nInvalid filename [A:]\n", 0},
    {"space", {"A B.TXT"}, "\nInvalid filename [A B.TXT]\n", 0},
    {"plus", {"A+B.TXT"}, "\nInvalid filename [A+B.TXT]\n", 0},
    {"bracket", {"A[B].TXT"}, "\nInvalid filename [A[B].TXT]\n", 0},
    {"high_bit", {"\x82\xA0.TXT"}, "\nInvalid filename [\x82\xA0.TXT]\n", 0},
    {"eighty_characters",
     {std::string(76, 'd') + "/A.T"},
     "\nInvalid filename [" "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/A.T]\n",
     0},
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartFailure : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartFailure, PrintsItsLineAndEnds) {
    Workspace ws;
    const StartCase& c = GetParam();
    RunResult r = test::run_tav(ws.run(c.args, ""));
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "") << "the display never waited for a key";
}

INSTANTIATE_TEST_SUITE_P(Cases, StartFailure, ::testing::ValuesIn(start_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, ValidNamesAtEveryRuleOpenTheEditor) {
    for (std::string name : std::vector<std::string>{"ABCDEFGH.TXT", "A.", "A", "ABCDEFGH", "a-b_c.t~t",
                             std::string(70, 'd') + "/A.TXT" /* 76 characters */,
                             std::string(72, 'd') + "/ABC.TX" /* 79 characters */}) {
        Workspace ws;
        RunResult r = test::run_tav(ws.run({name}, ""));
        EXPECT_EQ(r.out, "") << name;
        EXPECT_EQ(r.err, "key script ended\n") << name;
        EXPECT_EQ(r.status, 2) << name;
    }
}

TEST(Startup, DirectoryPartIsNotExamined) {
    Workspace ws;
    RunResult r = test::run_tav(ws.run({"we ird+dir/OK.TXT"}, "F3"));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Startup, DirectoryAsDocumentIsIllegal) {
    Workspace ws;
    std::filesystem::create_directory(ws.work + "/SUB");
    RunResult r = test::run_tav(ws.run({"SUB"}, ""));
    EXPECT_EQ(r.out, "\nIllegal filename [SUB]\n\n");
    EXPECT_EQ(r.status, 0);
}

struct MissingCase {
    const char* name;
    bool font, index, dictionary;
    const char* out;
};

TEST(Startup, MissingDataFilesEndWith255BeforeTheArgumentIsLookedAt) {
    const MissingCase cases[] = {
        {"font", false, true, true, "ERROR --- cannot open FONT.14 !!\n"},
        {"index", true, false, true, "ERROR --- cannot open JISYO.IDX !!\n"},
        {"dictionary", true, true, false, "ERROR --- cannot open JISYO.DIC !!\n"},
        {"all", false, false, false, "ERROR --- cannot open FONT.14 !!\n"},
    };
    for (const MissingCase& c : cases) {
        for (bool with_argument : {false, true}) {
            test::TempDir dir;
            test::DriveFiles files;
            files.font = test::fixture_font(10);
            files.with_font = c.font;
            files.with_index = c.index;
            files.with_dictionary = c.dictionary;
            test::make_drive(dir.file("c"), files);
            test::Run run;
            run.cwd = dir.path();
            run.env["TAV_DRIVE_C"] = dir.file("c");
            if (with_argument) run.args = {"A.TXT"};
            RunResult r = test::run_tav(run);
            EXPECT_EQ(r.out, c.out) << c.name;
            EXPECT_EQ(r.status, 255) << c.name;
        }
    }
}

TEST(Startup, ReadOnlyDictionaryCannotBeOpenedForUpdate) {
    Workspace ws;
    test::open_to_everyone(ws.dir.path());
    chmod((ws.drive_c + "/dic/JISYO.DIC").c_str(), 0444);
    test::Run run = ws.run({"A.TXT"}, "");
    run.unprivileged = true;
    RunResult r = test::run_tav(run);
    EXPECT_EQ(r.out, "ERROR --- cannot open JISYO.DIC !!\n");
    EXPECT_EQ(r.status, 255);
}

TEST(Startup, DataFilesFallBackToDriveC) {
    // The program started from drive D:, which has no data files.
    Workspace ws;
    std::filesystem::create_directory(ws.dir.file("d"));
    test::Run run = ws.run({"A.TXT"}, "F3");
    run.env["TAV_PROGRAM"] = "D:\\TAV.EXE";
    run.env["TAV_DRIVE_D"] = ws.dir.file("d");
    RunResult r = test::run_tav(run);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Startup, DataFilesComeFromTheProgramsDrive) {
    // Drive D: holds the only font; drive C: has none.
    Workspace ws;
    test::DriveFiles files;
    files.font = test::fixture_font(10);
    test::make_drive(ws.dir.file("d"), files);
    std::filesystem::remove(ws.drive_c + "/font/FONT.14");
    test::Run run = ws.run({"A.TXT"}, "F3");
    run.env["TAV_PROGRAM"] = "D:\\BIN\\TAV.EXE";
    run.env["TAV_DRIVE_D"] = ws.dir.file("d");
    RunResult r = test::run_tav(run);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Startup, QuitWithoutChangesEndsAtOnce) {
    Workspace ws;
    RunResult r = test::run_tav(ws.run({"NEW.TXT"}, "F3"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(test::file_exists(ws.work + "/NEW.TXT")) << "a new document is written only by a save";
}

TEST(Startup, ScriptRunningOutEndsWithStatus2AndTheScreen) {
    Workspace ws;
    RunResult r = test::run_tav(ws.run({"NEW.TXT"}, ""));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "key script ended\n");
    EXPECT_TRUE(test::file_exists(ws.screen_file()));
}

}  // namespace
