// Loading and saving through the script host: byte-for-byte round trips,
// the prompts' answers, the refusals that keep a file whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/hosts_process.h"
#include "support/run_tav.h"

namespace {

using test::RunResult;
using test::Workspace;

struct RoundTrip {
    const char* name;
    std::string bytes;
};

TEST(Document, UnchangedFileIsWrittenBackByteForByte) {
    // The last row is exactly text_capacity. The NUL row gives its length of 7, as a plain literal
    // would stop at the NUL.
    const RoundTrip cases[] = {
        {"plain", "abc\r\ndef"},
        {"ends_in_crlf", "abc\r\n"},
        {"kanji_and_tabs", "\x8A\xBF\x8E\x9A\tx\r\n\x82\xA0"},
        {"lone_cr_lf_nul", std::string("a\rb\nc\0d", 7)},
        {"lead_byte_at_end", "ab\x82"},
        {"one_byte", "x"},
        {"full", std::string(16000, 'q')},
    };
    for (const RoundTrip& c : cases) {
        Workspace ws;
        test::write_file(ws.work + "/DOC.TXT", c.bytes);
        // F2 saves even though nothing was changed; F3 alone would quit without writing.
        RunResult r = test::run_tav(ws.run({"DOC.TXT"}, "F2 \"y\" F3"));
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT"), c.bytes) << c.name;
    }
}

TEST(Document, NewDocumentSavedWithoutEditsIsEmpty) {
    Workspace ws;
    RunResult r = test::run_tav(ws.run({"NEW.TXT"}, "F2 \"y\" F3"));
    EXPECT_EQ(r.status, 0);
    // Checked before reading, so that a save that made no file is not taken for an empty one. The
    // end marker in memory must not reach the file.
    ASSERT_TRUE(test::file_exists(ws.work + "/NEW.TXT"));
    EXPECT_EQ(test::read_file(ws.work + "/NEW.TXT"), "");
}

TEST(Document, NewDocumentInMissingDirectoryIsSavedUnderItsBaseName) {
    Workspace ws;
    // nodir is never created. The text is changed, so F3 asks, and "y" saves before quitting.
    RunResult r = test::run_tav(ws.run({"nodir/NEW.TXT"}, "F10 \"hi\" F3 \"y\""));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::read_file(ws.work + "/NEW.TXT"), "hi");
}

TEST(Document, FileInADirectoryIsSavedWhereItWasRead) {
    Workspace ws;
    std::filesystem::create_directory(ws.work + "/sub");
    test::write_file(ws.work + "/sub/DOC.TXT", "old");
    RunResult r = test::run_tav(ws.run({"sub/DOC.TXT"}, "F10 \"x\" F3 \"y\""));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::read_file(ws.work + "/sub/DOC.TXT"), "xold");
    // Guards against the rule for new documents, the base name in the working directory, being
    // applied to a file that was read from elsewhere.
    EXPECT_FALSE(test::file_exists(ws.work + "/DOC.TXT"));
}

TEST(Document, LoadFailures) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* out;
    };
    // 16001 is one byte over the capacity, and 1025 line ends make 1026 display lines, one over
    // the table. The tab row relies on wrapping: ten tabs to a line would give only about 1000
    // lines, so it needs lines that hold fewer.
    const Case cases[] = {
        {"empty", "", "File Read Error !\n"},
        {"too_large", std::string(16001, 'q'), "File Too Large !\n"},
        // Text the cursor could not reach: more display lines than the
        // table's 1025, from line ends and from lines that wrap.
        {"one_display_line_too_many", std::string(1025, '\r'), "Too Many Lines !\n"},
        {"1301_short_lines",
         [] {
             // 1301 lines of 11 bytes are 14311 bytes, within the capacity, so only the line count
             // can refuse them.
             std::string lines;
             for (int i = 0; i < 1301; ++i) lines += "line text\r\n";
             return lines;
         }(),
         "Too Many Lines !\n"},
        {"tabs_wrapping", std::string(10000, '\t'), "Too Many Lines !\n"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        test::write_file(ws.work + "/DOC.TXT", c.bytes);
        RunResult r = test::run_tav(ws.run({"DOC.TXT"}, "F10 \"x\" F2 \"y\""));
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT"), c.bytes) << c.name << ": left untouched";
    }
}

TEST(Document, QuitPromptAnswers) {
    struct Case {
        const char* name;
        const char* keys;
        int status;
        const char* file;
    };
    // After Esc the editor goes on, and a script that ends there gives status 2. Answering "n" to
    // F2 leaves the text modified, so F3 still asks and needs its own answer. After a save F3 must
    // quit unasked.
    const Case cases[] = {
        {"yes", "F10 \"x\" F3 \"y\"", 0, "xold"},
        {"capital_yes", "F10 \"x\" F3 \"Y\"", 0, "xold"},
        {"no", "F10 \"x\" F3 \"n\"", 0, "old"},
        {"escape_goes_on", "F10 \"x\" F3 Esc", 2, "old"},
        {"escape_then_quit_asks_again", "F10 \"x\" F3 Esc F3 \"y\"", 0, "xold"},
        {"other_keys_ignored", "F10 \"x\" F3 \"q\" Up F5 \"y\"", 0, "xold"},
        {"after_save_no_question", "F10 \"x\" F2 \"y\" F3", 0, "xold"},
        {"save_prompt_no", "F10 \"x\" F2 \"n\" F3 \"n\"", 0, "old"},
        {"save_prompt_escape", "F10 \"x\" F2 Esc F3 \"n\"", 0, "old"},
        {"unchanged_quits_at_once", "F3", 0, "old"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        test::write_file(ws.work + "/DOC.TXT", "old");
        RunResult r = test::run_tav(ws.run({"DOC.TXT"}, c.keys));
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT"), c.file) << c.name;
    }
}

TEST(Document, SaveKeepsPermissionBits) {
    Workspace ws;
    test::write_file(ws.work + "/DOC.TXT", "old");
    // 0640 differs from the 0644 a new file commonly gets, so a save that lost the old mode would
    // show.
    chmod((ws.work + "/DOC.TXT").c_str(), 0640);
    RunResult r = test::run_tav(ws.run({"DOC.TXT"}, "F10 \"x\" F3 \"y\""));
    EXPECT_EQ(r.status, 0);
    struct stat st {};
    ASSERT_EQ(stat((ws.work + "/DOC.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT"), "xold");
}

}  // namespace

namespace {

// A signal that ends the program (as a user's kill or a closed terminal
// sends it) lands at a random moment of a run that saves over and over:
// each run ends of the signal, leaves no unfinished save beside the
// document, and the document is one whole save.
TEST(DocumentSaves, AnEndingSignalInTheMiddleOfSavesLeavesNothingBehind) {
    Workspace ws;
    std::string line;
    // 300 characters and CR LF, 50 times over, are 15100 bytes: large, but with room for the extra
    // "x".
    for (int i = 0; i < 30; ++i) line += "abcdefghij";
    std::string original;
    for (int i = 0; i < 50; ++i) original += line + "\r\n";
    // Each round changes the text and changes it back, then saves: some
    // thousands of saves of the same bytes, longer than the signal's wait.
    std::string keys = "F10";
    // BS comes before F2, so a completed save always holds the starting bytes.
    for (int i = 0; i < 3000; ++i) keys += " \"x\" BS F2 \"y\"";
    const std::string doc = ws.work + "/DOC.TXT";
    const int signals[] = {SIGTERM, SIGHUP, SIGINT};
    unsigned seed = 1;
    for (int run = 0; run < 15; ++run) {
        // Written anew so that damage from one run cannot pass into the next.
        test::write_file(doc, original);
        test::Run r = ws.run({"DOC.TXT"}, keys);
        test::write_file(ws.dir.file("saves.keys"), keys);
        // The script is some 42000 characters long, so TAV_KEYS is set to the name of a file that
        // holds it.
        r.env["TAV_KEYS"] = ws.dir.file("saves.keys");
        hosts_test::Env env(r.env.begin(), r.env.end());
        const pid_t pid = hosts_test::spawn({r.binary, "DOC.TXT"}, env, ws.work);
        // A fixed seed gives the same waits each time the test is run, from 60 to 259 ms. The
        // first is 98: the seed becomes 1103527590, shifted right by 16 it is 16838, and 16838 %
        // 200 is 38.
        seed = seed * 1103515245u + 12345u;
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + (seed >> 16) % 200));
        const int sig = signals[run % 3];
        kill(pid, sig);
        // SIGTERM is 15, so its runs must give 143. A status of 0 would mean the script had
        // finished before the signal came.
        EXPECT_EQ(hosts_test::wait_exit(pid, 10000), 128 + sig) << "run " << run;
        for (const auto& entry : std::filesystem::directory_iterator(ws.work)) {
            const std::string name = entry.path().filename();
            EXPECT_EQ(name.find(".tav-unfinished-save-"), std::string::npos)
                << "run " << run << " left " << name;
        }
        // Any whole save equals the starting text, so a difference means a partial write or a save
        // of the text in mid-change.
        EXPECT_EQ(test::read_file(doc), original) << "run " << run;
    }
}

}  // namespace
