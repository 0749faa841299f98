// Text from outside the editor's screen reaches the terminal only as
// printable text: a file name holding ESC ] 2 ; (set the title) and
// ESC [ 2 J (clear the screen), printed by tav's refusal, by the recovery
// copy's note and the last line of a run, and by tav-edit's refusal, comes
// out with '?' for each control character.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_tav.h"

namespace {

const std::string hostile = "\x1b]2;owned\x07\x1b[2J";
const std::string shown = "?]2;owned??[2J";

bool has_controls(const std::string& text) {
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && c != '\n') || b == 0x7F || (b >= 0x80 && b < 0xA0)) return true;
    }
    return false;
}

TEST(OutsideText, RefusedNameIsPrintedPrintable) {
    test::Workspace ws;
    test::RunResult r = test::run_tav(ws.run({hostile}, ""));
    EXPECT_EQ(r.out, "\nInvalid filename [" + shown + "]\n");
    EXPECT_EQ(r.status, 0);
}

TEST(OutsideText, RecoveryNotesNameTheDocumentPrintable) {
    test::Workspace ws;
    const std::string dir = "d" + hostile;
    std::filesystem::create_directories(ws.work + "/" + dir);
    test::write_file(ws.work + "/" + dir + "/DOC.TXT", "old");
    // A run that ends with the text unsaved leaves a copy; the next run
    // keeps it and says so, then quits without saving.
    test::RunResult first = test::run_tav(ws.run({dir + "/DOC.TXT"}, "F10 \"x\""));
    ASSERT_EQ(first.status, 2) << first.err;
    test::RunResult r = test::run_tav(ws.run({dir + "/DOC.TXT"}, "F10 \"y\" F3 \"n\""));
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(has_controls(r.err)) << r.err;
    EXPECT_NE(r.err.find("a recovery copy of " + ws.work + "/d" + shown + "/DOC.TXT is kept in "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("tav: d" + shown + "/DOC.TXT was not saved"), std::string::npos) << r.err;
}

TEST(OutsideText, TavEditRefusalNamesThePathPrintable) {
    test::Workspace ws;
    const std::string dir = "d" + hostile;
    std::filesystem::create_directories(ws.work + "/" + dir);
    test::write_file(ws.work + "/" + dir + "/memo.txt", std::string("a\0b", 3));  // refused: NUL
    test::Run run = ws.run({dir + "/memo.txt"}, "");
    run.binary = TAV_EDIT_BIN;
    run.use_keys = false;
    test::RunResult r = test::run_tav(run);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("tav-edit: d" + shown + "/memo.txt: ", 0), 0u) << r.err;
    EXPECT_FALSE(has_controls(r.err)) << r.err;
}

}  // namespace
