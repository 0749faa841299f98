// Recovery copies through the script host: the copy a run leaves with its
// text unsaved, TAV_RECOVERY's three answers at the next start, the copy
// going when the text is saved or declined, damaged copies reported and
// kept, two documents of one name, and a state directory that cannot be
// made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_tav.h"

namespace {

using test::RunResult;
using test::Workspace;

std::vector<std::string> copies_in(const Workspace& ws) {
    return test::recovery_copies(ws);
}

// The text of the one copy there.
std::string only_copy_text(const Workspace& ws) {
    std::vector<std::string> copies = copies_in(ws);
    EXPECT_EQ(copies.size(), 1u);
    if (copies.size() != 1) return "(" + std::to_string(copies.size()) + " copies)";
    return test::recovery_copy_text(copies[0]);
}

// MEMO.TXT holding `file`, and a run of `keys` that ends with the text
// unsaved.
void leave_copy(const Workspace& ws, const std::string& file, const std::string& keys) {
    test::write_file(ws.work + "/MEMO.TXT", file);
    RunResult r = test::run_tav(ws.run({"MEMO.TXT"}, keys));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "key script ended\n");
}

test::Run run_with(const Workspace& ws, const std::string& recovery, const std::string& keys) {
    test::Run run = ws.run({"MEMO.TXT"}, keys);
    if (!recovery.empty()) run.env["TAV_RECOVERY"] = recovery;
    return run;
}

TEST(Recovery, AnUnsavedTextIsLeftInACopyAndTheFileIsUntouched) {
    // Kana typed as the user would, then the end of the script ends the
    // process with the text unsaved.
    Workspace ws;
    leave_copy(ws, "old\r\n", "\"nihongo\" Enter Enter \"desu\" Enter");
    EXPECT_EQ(only_copy_text(ws), "\x82\xC9\x82\xD9\x82\xF1\x82\xB2\r\n\x82\xC5\x82\xB7old\r\n");
    EXPECT_EQ(test::read_file(ws.work + "/MEMO.TXT"), "old\r\n");
    std::string header = test::read_file(copies_in(ws)[0]);
    EXPECT_EQ(header.rfind("TAV recovery copy\npath: " + ws.work + "/MEMO.TXT\nlength: 19\n", 0),
              0u)
        << header;
}

TEST(Recovery, RecoverOpensTheCopyUnsavedUntilItIsSaved) {
    Workspace ws;
    leave_copy(ws, "old", "F10 \"new \"");
    // Recovered: F3 asks, as for any unsaved text; Esc goes on editing, and
    // the end of the script still leaves the copy.
    RunResult r = test::run_tav(run_with(ws, "recover", "F3 Esc"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "key script ended\n");
    EXPECT_EQ(test::read_file(ws.work + "/MEMO.TXT"), "old");
    EXPECT_EQ(only_copy_text(ws), "new old");
    // Quitting without saving removes it ...
    r = test::run_tav(run_with(ws, "recover", "F3 \"n\""));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(copies_in(ws).size(), 0u);
    EXPECT_EQ(test::read_file(ws.work + "/MEMO.TXT"), "old");
    // ... and so does saving it, which writes the copy's text.
    Workspace saved;
    leave_copy(saved, "old", "F10 \"new \"");
    r = test::run_tav(run_with(saved, "recover", "F10 \"!\" F3 \"y\""));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::read_file(saved.work + "/MEMO.TXT"), "!new old");
    EXPECT_EQ(copies_in(saved).size(), 0u);
}

TEST(Recovery, DiscardRemovesTheCopyAndKeepSaysWhereItIs) {
    Workspace ws;
    leave_copy(ws, "old", "F10 \"new \"");
    std::string copy = copies_in(ws)[0];
    // keep, the default: the file as it is; nothing to ask on F3.
    RunResult r = test::run_tav(run_with(ws, "", "F3"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tav: a recovery copy of " + ws.work + "/MEMO.TXT is kept in " + copy +
                         "; the file was opened as it is\n");
    EXPECT_EQ(only_copy_text(ws), "new old");
    r = test::run_tav(run_with(ws, "discard", "F3"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(copies_in(ws).size(), 0u);
    EXPECT_EQ(test::read_file(ws.work + "/MEMO.TXT"), "old");

    r = test::run_tav(run_with(ws, "later", "F3"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tav: TAV_RECOVERY is \"later\": recover, discard or keep\n");
}

// A copy kept at the start is not written over by the text edited then:
// it moves aside, and the new text has the copy that the next start offers.
TEST(Recovery, AKeptCopyMovesAsideForTheNextOne) {
    Workspace ws;
    leave_copy(ws, "old", "F10 \"first \"");
    std::string copy = copies_in(ws)[0];
    RunResult r = test::run_tav(run_with(ws, "keep", "F10 \"second \""));
    EXPECT_EQ(r.status, 2);
    std::vector<std::string> copies = copies_in(ws);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0], copy);
    EXPECT_EQ(test::recovery_copy_text(copies[0]), "second old");
    EXPECT_EQ(copies[1].rfind(copy + ".kept-", 0), 0u) << copies[1];
    EXPECT_EQ(test::recovery_copy_text(copies[1]), "first old");
    EXPECT_NE(r.err.find("tav: the recovery copy of " + ws.work +
                         "/MEMO.TXT kept at the start is now " + copies[1] + "\n"),
              std::string::npos)
        << r.err;
}

TEST(Recovery, ANewDocumentIsRecoveredToo) {
    Workspace ws;
    RunResult r = test::run_tav(ws.run({"NEW.TXT"}, "F10 \"draft\""));
    EXPECT_EQ(r.status, 2);
    test::Run again = ws.run({"NEW.TXT"}, "F2 \"y\" F3");
    again.env["TAV_RECOVERY"] = "recover";
    r = test::run_tav(again);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::read_file(ws.work + "/NEW.TXT"), "draft");
    EXPECT_EQ(copies_in(ws).size(), 0u);
}

TEST(Recovery, ACopyOfWhatTheFileHoldsIsNotOfferedAndGoes) {
    // Typed and rubbed out again: unsaved, but the file has the same bytes.
    Workspace ws;
    leave_copy(ws, "same", "F10 \"x\" BS");
    EXPECT_EQ(only_copy_text(ws), "same");
    RunResult r = test::run_tav(run_with(ws, "", "F3"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(copies_in(ws).size(), 0u);
}

// A copy spoilt on the disk is never opened: it is reported with its path
// and stays as it is, whatever TAV_RECOVERY says, out of the way of the
// copies of the text edited now.
TEST(Recovery, ADamagedCopyIsReportedAndKeptAndNotOpened) {
    struct Case {
        const char* name;
        std::size_t keep;  // bytes kept from the end cut off, 0 for the whole
        bool flip;         // a byte of the text changed
        const char* problem;
    };
    const Case cases[] = {
        {"truncated", 3, false, "it is shorter than its header says (cut off)"},
        {"corrupted", 0, true, "its text does not match its checksum"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        leave_copy(ws, "old", "F10 \"new text \"");
        std::string copy = copies_in(ws)[0];
        std::string bytes = test::read_file(copy);
        if (c.keep > 0) bytes.resize(bytes.size() - c.keep);
        if (c.flip) bytes[bytes.size() - 5] ^= 0x01;
        test::write_file(copy, bytes);
        RunResult r = test::run_tav(run_with(ws, "recover", "F10 \"!\" F2 \"y\" F3"));
        EXPECT_EQ(r.status, 0) << c.name;
        std::vector<std::string> kept = copies_in(ws);
        ASSERT_EQ(kept.size(), 1u) << c.name;
        EXPECT_EQ(kept[0].rfind(copy + ".damaged-", 0), 0u) << kept[0];
        EXPECT_EQ(r.err, "tav: the recovery copy " + kept[0] + " of " + ws.work +
                             "/MEMO.TXT is damaged (" + c.problem +
                             "): it was not opened and is kept\n")
            << c.name;
        EXPECT_EQ(test::read_file(ws.work + "/MEMO.TXT"), "!old") << c.name;
        EXPECT_EQ(test::read_file(kept[0]), bytes) << c.name;
    }
}

TEST(Recovery, TwoDocumentsOfOneNameInTwoDirectoriesKeepTwoCopies) {
    Workspace ws;
    std::filesystem::create_directory(ws.work + "/a");
    std::filesystem::create_directory(ws.work + "/b");
    test::write_file(ws.work + "/a/MEMO.TXT", "a");
    test::write_file(ws.work + "/b/MEMO.TXT", "b");
    EXPECT_EQ(test::run_tav(ws.run({"a/MEMO.TXT"}, "F10 \"1\"")).status, 2);
    EXPECT_EQ(test::run_tav(ws.run({"b/MEMO.TXT"}, "F10 \"2\"")).status, 2);
    EXPECT_EQ(copies_in(ws).size(), 2u);
    for (const char* dir : {"a", "b"}) {
        test::Run run = ws.run({std::string(dir) + "/MEMO.TXT"}, "F2 \"y\" F3");
        run.env["TAV_RECOVERY"] = "recover";
        EXPECT_EQ(test::run_tav(run).status, 0) << dir;
    }
    EXPECT_EQ(test::read_file(ws.work + "/a/MEMO.TXT"), "1a");
    EXPECT_EQ(test::read_file(ws.work + "/b/MEMO.TXT"), "2b");
    EXPECT_EQ(copies_in(ws).size(), 0u);
}

TEST(Recovery, AStateDirectoryThatCannotBeMadeIsSaidOnceAndEditingWorks) {
    Workspace ws;
    test::write_file(ws.dir.file("blocked"), "a file where the directory would be");
    test::Run run = ws.run({"MEMO.TXT"}, "F10 \"typed\" F2 \"y\" \"!\" F3 \"n\"");
    run.env["XDG_STATE_HOME"] = ws.dir.file("blocked");
    RunResult r = test::run_tav(run);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tav: recovery copies cannot be kept in " + ws.dir.file("blocked") +
                         "/tav/recovery: Not a directory; editing goes on without recovery "
                         "copies\ntav: MEMO.TXT was not saved; the changed text is kept nowhere\n");
    EXPECT_EQ(test::read_file(ws.work + "/MEMO.TXT"), "typed");
}

}  // namespace
