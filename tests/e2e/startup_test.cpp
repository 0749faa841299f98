// Start-up through the script host: each failure's console line, its line
// breaks and exit status, the file-name rules, and the normal end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "support/run_tav.h"

namespace {

using test::RunResult;
using test::Workspace;

// One start that must end by itself, with the exact text it prints.
struct StartCase {
    const char* name;
    std::vector<std::string> args;
    // Each message starts with a line break of its own, which is part of the comparison.
    const char* out;  // exact console output
    int status;
};

// Cases where the program ends before it reads a key.
const StartCase start_cases[] = {
    {"no_argument", {}, "\nUSAGE: tav [filename to open/create]\n", 0},
    {"extra_arguments_ignored_after_bad_name",
     {"A.B.C", "X.TXT"},
     "\nInvalid filename [A.B.C]\n",
     0},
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
    // Shift-JIS is no UTF-8: its bytes are not printed as they are.
    {"high_bit", {"\x82\xA0.TXT"}, "\nInvalid filename [??.TXT]\n", 0},
    {"eighty_characters",
     {std::string(76, 'd') + "/A.T"},
     "\nInvalid filename ["
     "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/A.T]\n",
     0},
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

// Has no set-up of its own; each case makes its Workspace in the test body.
class StartFailure : public ::testing::TestWithParam<StartCase> {};

// The key script is empty on purpose: an editor that opened after all would end with status 2 and
// "key script ended" on standard error, so a wrongly accepted name fails on all three checks.
TEST_P(StartFailure, PrintsItsLineAndEnds) {
    Workspace ws;
    const StartCase& c = GetParam();
    RunResult r = test::run_tav(ws.run(c.args, ""));
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "") << "the display never waited for a key";
}

INSTANTIATE_TEST_SUITE_P(Cases, StartFailure, ::testing::ValuesIn(start_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Names at the edge of each limit: eight characters before the dot, an empty extension, no dot at
// all, and a path of 79 characters, one less than the eighty_characters case that is refused. The
// long directories are not created here, and the editor must open all the same.
TEST(Startup, ValidNamesAtEveryRuleOpenTheEditor) {
    for (std::string name :
         std::vector<std::string>{"ABCDEFGH.TXT", "A.", "A", "ABCDEFGH", "a-b_c.t~t",
                                  std::string(70, 'd') + "/A.TXT" /* 76 characters */,
                                  std::string(72, 'd') + "/ABC.TX" /* 79 characters */}) {
        // A new workspace for each name, so that no run sees files of the one before.
        Workspace ws;
        RunResult r = test::run_tav(ws.run({name}, ""));
        EXPECT_EQ(r.out, "") << name;
        // This line and status 2 prove that the editor got as far as waiting for a key.
        EXPECT_EQ(r.err, "key script ended\n") << name;
        EXPECT_EQ(r.status, 2) << name;
    }
}

// The space and the plus sign are refused in a file name by the cases above but accepted in the
// directory before it. The directory does not exist, which does not matter for a document that is
// not saved.
TEST(Startup, DirectoryPartIsNotExamined) {
    Workspace ws;
    RunResult r = test::run_tav(ws.run({"we ird+dir/OK.TXT"}, "F3"));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

// A document that is not a file is refused at once, whatever it is: a
// named pipe nobody writes would otherwise hold start-up in open(), one
// held open by a writer would hold it in read(), and a device or a socket
// is no document either. Nothing is read from it or written to it.
TEST(Startup, DocumentThatIsNotAFileIsIllegal) {
    struct Case {
        const char* name;
        // Makes the object and returns what to pass to the editor. It returns the argument itself
        // because the device is named by an absolute path, the others by a name in the work
        // directory.
        std::function<std::string(const Workspace&)> make;  // the argument
    };
    const Case cases[] = {
        {"directory",
         [](const Workspace& ws) {
             std::filesystem::create_directory(ws.work + "/SUB");
             return std::string("SUB");
         }},
        {"named_pipe_nobody_opened",
         [](const Workspace& ws) {
             // EXPECT_EQ and not ASSERT_EQ: the ASSERT macros return without a value, which does
             // not compile in a lambda that returns a string.
             EXPECT_EQ(mkfifo((ws.work + "/PIPE").c_str(), 0666), 0);
             return std::string("PIPE");
         }},
        {"device", [](const Workspace&) { return std::string("/dev/null"); }},
        {"socket",
         [](const Workspace& ws) {
             const std::string path = ws.work + "/SOCK";
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // sun_path is a fixed array, so the copy is bounded by its size and ends in a NUL.
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
             int s = socket(AF_UNIX, SOCK_STREAM, 0);
             // bind is what creates the socket's entry in the directory; closing the descriptor
             // afterwards leaves the entry there for the editor to find.
             EXPECT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             close(s);
             return std::string("SOCK");
         }},
    };
    for (const Case& c : cases) {
        Workspace ws;
        const std::string argument = c.make(ws);
        // If the object were opened after all, these keys would change the text, save it and quit.
        test::Run run = ws.run({argument}, "F10 \"x\" F2 \"y\" F3");
        // Turns a start that hangs in open() or read() into a failed check instead of a stuck test
        // run.
        run.timeout_seconds = 10;
        RunResult r = test::run_tav(run);
        EXPECT_FALSE(r.timed_out) << c.name;
        // Unlike the "Invalid filename" line, this one is followed by an empty line.
        EXPECT_EQ(r.out, "\nIllegal filename [" + argument + "]\n\n") << c.name;
        EXPECT_EQ(r.status, 0) << c.name;
    }
}

// The test holds both ends of the pipe: an open by the editor would not
// wait, a read would, and anything written would stay in the pipe.
TEST(Startup, NamedPipeHeldOpenIsNeitherReadNorWritten) {
    Workspace ws;
    const std::string path = ws.work + "/PIPE";
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    // On Linux, opening a FIFO with O_RDWR returns at once without a partner and makes this
    // descriptor both reader and writer. O_NONBLOCK is for the read below, which must not wait on
    // an empty pipe.
    int pipe_fd = open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(pipe_fd, 0);
    test::Run run = ws.run({"PIPE"}, "F10 \"x\" F2 \"y\" F3");
    run.timeout_seconds = 10;
    RunResult r = test::run_tav(run);
    char byte = 0;
    // The test itself still counts as a writer, so an empty pipe gives -1 with EAGAIN and not 0
    // for end of file. A byte left by the editor would give 1.
    const ssize_t n = read(pipe_fd, &byte, 1);
    // Saved at once, because close() and the checks below may change errno.
    const int read_error = errno;
    close(pipe_fd);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, "\nIllegal filename [PIPE]\n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(n, -1) << "the editor wrote into the pipe";
    EXPECT_EQ(read_error, EAGAIN);
}

struct MissingCase {
    const char* name;
    // Which of the three data files are put on the drive.
    bool font, index, dictionary;
    const char* out;
};

// The "all" case fixes the order of the checks: with nothing there, the font is the one reported.
TEST(Startup, MissingDataFilesEndWith255BeforeTheArgumentIsLookedAt) {
    const MissingCase cases[] = {
        {"font", false, true, true, "ERROR --- cannot open FONT.14 !!\n"},
        {"index", true, false, true, "ERROR --- cannot open JISYO.IDX !!\n"},
        {"dictionary", true, true, false, "ERROR --- cannot open JISYO.DIC !!\n"},
        {"all", false, false, false, "ERROR --- cannot open FONT.14 !!\n"},
    };
    for (const MissingCase& c : cases) {
        // Run with and without a file name: both must give the same line, so the missing file is
        // reported before the usage text could be.
        for (bool with_argument : {false, true}) {
            // The drive is built by hand because the one in a Workspace already has its font.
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

TEST(Startup, DataFilesFallBackToDriveC) {
    // The program started from drive D:, which has no data files.
    Workspace ws;
    // Left empty, so that every data file has to come from drive C:.
    std::filesystem::create_directory(ws.dir.file("d"));
    test::Run run = ws.run({"A.TXT"}, "F3");
    // The drive letter in this path decides where the data files are looked for first.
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
    // Without this the test would also pass if the font were read from drive C:.
    std::filesystem::remove(ws.drive_c + "/font/FONT.14");
    test::Run run = ws.run({"A.TXT"}, "F3");
    run.env["TAV_PROGRAM"] = "D:\\BIN\\TAV.EXE";
    run.env["TAV_DRIVE_D"] = ws.dir.file("d");
    RunResult r = test::run_tav(run);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

// The script has no answer after F3. If the editor asked about saving, the script would run out
// there and the status would be 2, not 0.
TEST(Startup, QuitWithoutChangesEndsAtOnce) {
    Workspace ws;
    RunResult r = test::run_tav(ws.run({"NEW.TXT"}, "F3"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(test::file_exists(ws.work + "/NEW.TXT"))
        << "a new document is written only by a save";
}

// Other tests rely on this ending: they stop a script at the moment of interest and read the
// screen file that is left.
TEST(Startup, ScriptRunningOutEndsWithStatus2AndTheScreen) {
    Workspace ws;
    RunResult r = test::run_tav(ws.run({"NEW.TXT"}, ""));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "key script ended\n");
    EXPECT_TRUE(test::file_exists(ws.screen_file()));
}

}  // namespace
