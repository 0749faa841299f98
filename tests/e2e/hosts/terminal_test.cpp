// The terminal host under tmux: keys sent with send-keys (and raw bytes for
// the reports a terminal with modified-key reporting sends), the screen
// checked as the characters capture-pane shows, the file on disk, and the
// terminal's modes after the editor has gone, by every way out.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/hosts_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"

namespace {

using hosts_test::Env;

// A tmux server of our own with one 80 x 12 pane running the editor; after
// the editor the pane's shell records its exit status and the terminal's
// modes.
class TerminalHost : public ::testing::Test {
  protected:
    test::Workspace ws;
    hosts_test::TmuxPane term;

    void SetUp() override {
        if (!hosts_test::on_path("tmux")) GTEST_SKIP() << "tmux is not installed";
        term.socket = ws.dir.file("tmux.sock");
        term.conf = ws.dir.file("tmux.conf");
        test::write_file(term.conf,
                         "set -s extended-keys on\n"
                         "set -s escape-time 0\n"
                         "set -g status off\n");
    }

    void TearDown() override { term.stop(); }

    hosts_test::Output tmux(const std::vector<std::string>& args) { return term.tmux(args); }

    void start_editor(const std::string& document, const std::string& drive_c,
                      const std::string& charset, const std::string& columns = "80",
                      const std::string& lines = "12") {
        std::string command = "cd '" + ws.work +
                              "' && env LANG=C.UTF-8 TAV_HOST=term XDG_STATE_HOME='" +
                              ws.state_home() + "' TAV_DRIVE_C='" + drive_c + "'" +
                              (charset.empty() ? "" : " TAV_CHARSET='" + charset + "'") + " '" +
                              TAV_BIN + "' " + document + "; echo $? > '" + ws.dir.file("status") +
                              "'; stty -a > '" + ws.dir.file("stty") + "'; sleep 30";
        term.start(command, columns, lines);
    }

    void start_editor(const std::string& document) {
        start_editor(document, ws.drive_c, ws.charset);
    }

    std::vector<std::string> pane() { return term.pane(); }
    bool shows(int row, const std::string& text) { return term.shows(row, text); }
    void keys(const std::vector<std::string>& names) { term.keys(names); }
    void type(const std::string& text) { keys({"-l", text}); }
    void raw(const std::vector<std::string>& hex) {
        std::vector<std::string> args = {"-H"};
        args.insert(args.end(), hex.begin(), hex.end());
        keys(args);
    }

    std::string cursor() {
        return tmux({"display", "-p", "-t", "tav", "#{cursor_x},#{cursor_y}"}).out;
    }

    // The editor's exit status, once the pane's shell has written it.
    std::string exit_status() {
        std::string path = ws.dir.file("status");
        hosts_test::eventually(10000, [&] {
            // The shell makes the stty file before stty writes into it.
            std::string stty = ws.dir.file("stty");
            return test::file_exists(stty) && !test::read_file(stty).empty() &&
                   !test::read_file(path).empty();
        });
        return test::file_exists(path) ? test::read_file(path) : "(none)";
    }

    // The terminal was given back: line editing, echo, signals and flow
    // control are on again.
    void expect_terminal_restored() {
        std::string modes =
            test::file_exists(ws.dir.file("stty")) ? test::read_file(ws.dir.file("stty")) : "";
        for (const char* mode : {"icanon", "echo", "isig", "ixon", "icrnl"}) {
            std::size_t at = modes.find(mode);
            while (at != std::string::npos && at > 0 && modes[at - 1] != ' ' &&
                   modes[at - 1] != '\n') {
                at = modes.find(mode, at + 1);
            }
            EXPECT_NE(at, std::string::npos) << "mode " << mode << " not restored:\n" << modes;
        }
    }

    // The editor's process id: the child of the pane's shell.
    int editor_pid() {
        std::string shell = tmux({"display", "-p", "-t", "tav", "#{pane_pid}"}).out;
        return hosts_test::child_process(std::atoi(shell.c_str()), "tav");
    }
};

TEST_F(TerminalHost, TypesEditsAndSavesAndGivesTheTerminalBack) {
    start_editor("doc.txt");
    keys({"F10"});
    ASSERT_TRUE(shows(11, " 【直接】"));
    type("Hello");
    keys({"Enter"});
    type("abc");
    EXPECT_TRUE(shows(0, " Hello↵"));
    EXPECT_TRUE(shows(1, " abc↵"));
    EXPECT_EQ(cursor(), "4,1\n") << "the terminal cursor stands where the mark is";

    // Ctrl+I as a terminal with modified-key reporting sends it, apart from
    // Tab, which is typed; F12 stands in for Ctrl+I elsewhere.
    raw({"1b", "5b", "32", "37", "3b", "35", "3b", "31", "30", "35", "7e"});
    EXPECT_TRUE(shows(11, " 【テキストサイズ = 10 : 0%】"));
    keys({"Tab"});
    EXPECT_TRUE(shows(1, " abc     ↵"));
    keys({"BSpace"});
    EXPECT_TRUE(shows(1, " abc↵"));
    keys({"F10"});
    EXPECT_TRUE(shows(11, " 【かな】"));
    keys({"F12"});
    EXPECT_TRUE(shows(11, " 【テキストサイズ = 10 : 0%】"));

    // Cursor keys and a line taken with Ctrl+D and put back twice with Ctrl+V.
    keys({"Up", "Home"});
    EXPECT_EQ(hosts_test::eventually(5000, [&] { return cursor() == "1,0\n"; }), true);
    keys({"C-d"});
    EXPECT_TRUE(shows(0, " abc↵"));
    keys({"C-v", "C-v"});
    EXPECT_TRUE(shows(1, " Hello↵"));
    EXPECT_TRUE(shows(2, " abc↵"));

    keys({"F2"});
    EXPECT_TRUE(shows(11, " テキストを保存しますか？（y/n/Esc）"));
    keys({"y"});
    EXPECT_TRUE(shows(11, ""));
    EXPECT_EQ(test::read_file(ws.work + "/doc.txt"), "Hello\r\nHello\r\nabc");
    keys({"F3"});
    EXPECT_EQ(exit_status(), "0\n");
    expect_terminal_restored();
}

// Ctrl+Z and Ctrl+Y are the editor's undo and redo, not the terminal's
// suspend characters: the editor takes them as keys and keeps running, and
// Delete's sequence deletes forward.
TEST_F(TerminalHost, CtrlZAndCtrlYUndoAndRedoAndNeitherStopsTheEditor) {
    test::write_file(ws.work + "/doc.txt", "text\r\n");
    start_editor("doc.txt");
    keys({"F10"});
    ASSERT_TRUE(shows(11, " 【直接】"));
    type("abc");
    ASSERT_TRUE(shows(0, " abctext↵"));
    const int pid = editor_pid();
    ASSERT_GT(pid, 0);
    keys({"C-z"});
    EXPECT_TRUE(shows(0, " text↵"));
    EXPECT_NE(hosts_test::process_state(pid), 'T') << "Ctrl+Z stopped the editor";
    keys({"C-y"});
    EXPECT_TRUE(shows(0, " abctext↵"));
    EXPECT_NE(hosts_test::process_state(pid), 'T') << "Ctrl+Y stopped the editor";
    keys({"Home", "DC"});
    EXPECT_TRUE(shows(0, " bctext↵"));
    keys({"F2"});
    ASSERT_TRUE(shows(11, " テキストを保存しますか？（y/n/Esc）"));
    keys({"y"});
    EXPECT_TRUE(shows(11, ""));
    EXPECT_EQ(test::read_file(ws.work + "/doc.txt"), "bctext\r\n");
    keys({"F3"});
    EXPECT_EQ(exit_status(), "0\n");
    expect_terminal_restored();
}

TEST_F(TerminalHost, ASignalFromOutsideGivesTheTerminalBack) {
    start_editor("doc.txt");
    keys({"F10"});
    ASSERT_TRUE(shows(11, " 【直接】"));
    int pid = editor_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(exit_status(), "143\n");
    expect_terminal_restored();
}

TEST_F(TerminalHost, ShowsKanaFromTheRealFontAndSetsAsUnicode) {
    // The build's own FONT.14 and 8 x 8 set: romaji typed in kana mode.
    start_editor("kana.txt", TAV_DRIVE_C, "");
    type("nihongo");
    keys({"Enter"});
    EXPECT_TRUE(shows(0, " にほんご↵"));
    keys({"F10"});
    type("ab");
    EXPECT_TRUE(shows(0, " にほんごab↵"));
    EXPECT_EQ(cursor(), "11,0\n");
    keys({"F3"});
    EXPECT_TRUE(shows(11, " 修正テキストを保存しますか？（y/n/Esc）"));
    keys({"n"});
    EXPECT_EQ(exit_status(), "0\n");
    EXPECT_FALSE(test::file_exists(ws.work + "/kana.txt"));
}

TEST_F(TerminalHost, ShowsTheGuideWithKanaBeingComposedAndSavesTheCapture) {
    // The build's font, dictionary and 8 x 8 set, on a copy of its drive C:
    // so that nothing here can change the build's own files.
    std::string drive_c = ws.dir.file("build_c");
    ASSERT_EQ(hosts_test::run({"cp", "-R", TAV_DRIVE_C, drive_c}, {}).status, 0);
    std::string guide = test::read_file(TAV_SOURCE_DIR "/samples/GUIDE.TXT");
    test::write_file(ws.work + "/GUIDE.TXT", guide);
    start_editor("GUIDE.TXT", drive_c, "");
    ASSERT_TRUE(shows(11, " 【GUIDE.TXT】を開きました"));
    type("nihongo");
    EXPECT_TRUE(shows(11, " にほんご＿"));
    // A full-width space is a blank cell, two spaces here; ― is one column
    // wide in a terminal, and a space fills the second half of its cell.
    std::vector<std::string> lines = pane();
    EXPECT_EQ(lines[0], " ＴＡＶ  日本語テキストエディタ  ―   はじめに↵");
    EXPECT_EQ(lines[1], " TAV - a Japanese text editor - first steps↵");
    EXPECT_EQ(lines[3], " この文書はＴＡＶの使い方の案内です。自由に書き換えてください。↵");

    // Only a screen that passed the checks above is kept.
    const char* dir = std::getenv("TAV_SCREENSHOT_DIR");
    if (dir != nullptr && !HasFailure()) {
        mkdir(dir, 0755);
        std::string path = std::string(dir) + "/terminal.txt";
        std::string capture;
        for (const std::string& line : lines) capture += line + "\n";
        test::write_file(path, capture);  // throws when it cannot
    }

    // Esc abandons the composition, and F3 ends the program on the text as
    // it was: nothing is written.
    keys({"Escape"});
    EXPECT_TRUE(shows(11, ""));
    keys({"F3"});
    EXPECT_EQ(exit_status(), "0\n");
    EXPECT_EQ(test::read_file(ws.work + "/GUIDE.TXT"), guide);
}

}  // namespace

namespace {

// Another user of a shared directory puts a link to one of the victim's
// files where the document was while it is being edited: the save goes to
// the conflict copy, the link's target is untouched, and the status row
// says where the text went.
TEST_F(TerminalHost, ASaveNeverFollowsALinkPlantedAfterTheStart) {
    const std::string doc = ws.work + "/NOTES.TXT";
    const std::string profile = ws.dir.file("profile");
    test::write_file(doc, "notes");
    test::write_file(profile, "victim's own");
    start_editor("NOTES.TXT");
    keys({"F10"});
    ASSERT_TRUE(shows(11, " 【直接】"));
    type("x");
    ASSERT_TRUE(shows(0, " xnotes↵"));
    std::filesystem::remove(doc);
    std::filesystem::create_symlink(profile, doc);
    keys({"F2"});
    ASSERT_TRUE(shows(11, " テキストを保存しますか？（y/n/Esc）"));
    keys({"y"});
    EXPECT_TRUE(shows(11, " 他で変更されていたので .tav-conflict に保存しました"));
    keys({"F3"});
    EXPECT_EQ(exit_status(), "0\n");
    EXPECT_EQ(test::read_file(profile), "victim's own");
    EXPECT_TRUE(std::filesystem::is_symlink(doc));
    EXPECT_EQ(test::read_file(doc + ".tav-conflict"), "xnotes");
}

// A terminal smaller than the screen asks to be enlarged; what is typed
// meanwhile waits, and takes effect once the picture is back.
TEST_F(TerminalHost, TooSmallAsksToBeEnlargedAndKeepsTheKeysTyped) {
    start_editor("small.txt", ws.drive_c, ws.charset, "60", "10");
    auto request_shown = [&](const std::string& size) {
        return hosts_test::eventually(10000, [&] {
            std::vector<std::string> lines = pane();
            std::string all;
            for (const std::string& l : lines) all += l + " ";
            return all.find("This terminal is " + size + ".") != std::string::npos &&
                   all.find("needs at least 80 x 12") != std::string::npos;
        });
    };
    ASSERT_TRUE(request_shown("60 x 10")) << pane()[0];
    // Direct input, text with a yen sign and a half-width katakana, and the
    // save prompt: nothing of it acts while the request is shown.
    keys({"F10"});
    type("ab\xC2\xA5\xEF\xBD\xB1");
    keys({"F2"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(request_shown("60 x 10"));
    // Still too small the other way: the request follows the size.
    tmux({"resize-window", "-t", "tav", "-x", "100", "-y", "8"});
    EXPECT_TRUE(request_shown("100 x 8"));
    EXPECT_FALSE(test::file_exists(ws.work + "/small.txt"));

    tmux({"resize-window", "-t", "tav", "-x", "80", "-y", "12"});
    EXPECT_TRUE(shows(11, " テキストを保存しますか？（y/n/Esc）"));
    EXPECT_EQ(pane()[0].substr(0, 3), " ab") << "the text rows are drawn again";
    keys({"y"});
    EXPECT_TRUE(shows(11, ""));
    EXPECT_EQ(test::read_file(ws.work + "/small.txt"), "ab\x5C\xB1");

    // Smaller again and back: the whole picture comes back.
    tmux({"resize-window", "-t", "tav", "-x", "30", "-y", "5"});
    EXPECT_TRUE(request_shown("30 x 5"));
    tmux({"resize-window", "-t", "tav", "-x", "80", "-y", "12"});
    EXPECT_TRUE(hosts_test::eventually(10000, [&] { return pane()[0].substr(0, 3) == " ab"; }));
    keys({"F3"});
    EXPECT_EQ(exit_status(), "0\n");
    expect_terminal_restored();
}

// ---- recovery copies ------------------------------------------------------------------

// Kana typed into MEMO.TXT as a new user would, left unsaved.
const std::string unsaved =
    "\x82\xC9\x82\xD9\x82\xF1\x82\xB2\r\n\x82\xC5\x82\xB7\r\nold\r\n";  // にほんご です old

class TerminalRecovery : public TerminalHost {
  protected:
    std::string memo = ws.work + "/MEMO.TXT";
    int servers = 0;  // tmux servers started after the first

    // Ends the tmux server; the next start makes a new one on a socket of
    // its own, while the old one may still be going away.
    void stop_server() {
        term.stop();
        term.socket = ws.dir.file("tmux" + std::to_string(++servers) + ".sock");
        std::remove(ws.dir.file("status").c_str());
        std::remove(ws.dir.file("stty").c_str());
    }

    void type_unsaved_text() {
        test::write_file(memo, "old\r\n");
        start_editor("MEMO.TXT");
        ASSERT_TRUE(shows(11, " 【MEMO.TXT】を開きました"));
        type("nihongo");
        keys({"Enter", "Enter"});
        type("desu");
        keys({"Enter", "Enter"});
        ASSERT_TRUE(shows(1, " です↵"));
    }

    // Waits until the editor process `pid` is gone.
    bool ended(int pid) {
        return hosts_test::eventually(10000, [&] { return kill(pid, 0) != 0; });
    }

    // The pane, its lines joined by spaces, holds `text` (waiting for it).
    bool pane_holds(const std::string& text) {
        std::string all;
        bool ok = hosts_test::eventually(10000, [&] {
            all.clear();
            for (const std::string& line : pane()) all += line + " ";
            return all.find(text) != std::string::npos;
        });
        if (!ok) ADD_FAILURE() << "the pane does not show \"" << text << "\":\n" << all;
        return ok;
    }

    // A copy of the unsaved text, left by SIGTERM.
    void leave_copy() {
        type_unsaved_text();
        int pid = editor_pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        EXPECT_EQ(exit_status(), "143\n");
        stop_server();
        ASSERT_EQ(test::recovery_copies(ws).size(), 1u);
    }

    // The next start puts the copy to the user before the editor's screen.
    void start_and_see_the_question() {
        start_editor("MEMO.TXT");
        ASSERT_TRUE(pane_holds("A recovery copy of " + memo + " was found."));
        EXPECT_TRUE(pane_holds(": 21 bytes in 3 lines; the file has 5 bytes. It begins:"));
        EXPECT_TRUE(pane_holds("  | にほんご"));
        EXPECT_TRUE(pane_holds("  | です"));
        EXPECT_TRUE(pane_holds("[r/d/q]"));
    }
};

// However the process ends, the copy holds exactly the unsaved bytes: a
// closed terminal (tmux's kill-server hangs it up), SIGTERM, a crash, and
// SIGKILL, which nothing can catch, after a second without keys.
// A second editor started on a document the first is editing is told who
// has it and opens it anyway; its answer can never discard the first's copy,
// which the first's end writes (SIGHUP: its terminal gone).
TEST_F(TerminalRecovery, ASecondEditorIsToldAndCannotDiscardTheFirstsCopy) {
    type_unsaved_text();
    const int first = editor_pid();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(
        hosts_test::eventually(10000, [&] { return test::recovery_copies(ws).size() == 1; }));
    test::Run second = ws.run({"MEMO.TXT"}, "F3");
    second.env["TAV_RECOVERY"] = "discard";
    const test::RunResult result = test::run_tav(second);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "tav: " + memo + " is being edited by another editor (process " +
                              std::to_string(first) +
                              "); it was opened anyway, without a recovery copy\n");
    ASSERT_EQ(test::recovery_copies(ws).size(), 1u);
    ASSERT_EQ(kill(first, SIGHUP), 0);
    EXPECT_TRUE(ended(first));
    const std::vector<std::string> copies = test::recovery_copies(ws);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(test::recovery_copy_text(copies[0]), unsaved);
    EXPECT_EQ(test::read_file(memo), "old\r\n");
}

TEST_F(TerminalRecovery, EveryEndingLeavesTheUnsavedBytes) {
    const std::vector<std::string> endings = {"kill-server", "SIGTERM", "SIGSEGV", "SIGKILL"};
    for (const std::string& ending : endings) {
        std::filesystem::remove_all(ws.state_home());
        type_unsaved_text();
        int pid = editor_pid();
        ASSERT_GT(pid, 0) << ending;
        if (ending == "kill-server") {
            term.stop();
        } else if (ending == "SIGKILL") {
            // Nothing runs at SIGKILL: what survives is the copy written
            // while the editor waited for keys, which is due within a
            // second of the last change. Waited for (not timed: a loaded
            // machine may take longer), then killed.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            for (;;) {
                const std::vector<std::string> kept = test::recovery_copies(ws);
                if (kept.size() == 1 && test::recovery_copy_text(kept[0]) == unsaved) break;
                ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                    << "no copy of the unsaved text while the editor waited";
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            EXPECT_EQ(kill(pid, SIGKILL), 0);
        } else {
            EXPECT_EQ(kill(pid, ending == "SIGTERM" ? SIGTERM : SIGSEGV), 0);
        }
        EXPECT_TRUE(ended(pid)) << ending;
        stop_server();
        std::vector<std::string> copies = test::recovery_copies(ws);
        ASSERT_EQ(copies.size(), 1u) << ending;
        EXPECT_EQ(test::recovery_copy_text(copies[0]), unsaved) << ending;
        EXPECT_EQ(test::read_file(memo), "old\r\n") << ending;
    }
}

TEST_F(TerminalRecovery, RecoverOpensTheCopyAndASaveRemovesIt) {
    leave_copy();
    start_and_see_the_question();
    keys({"r"});
    EXPECT_TRUE(shows(0, " にほんご↵"));
    EXPECT_TRUE(shows(2, " old↵"));
    keys({"F3"});
    EXPECT_TRUE(shows(11, " 修正テキストを保存しますか？（y/n/Esc）"));
    keys({"y"});
    EXPECT_EQ(exit_status(), "0\n");
    expect_terminal_restored();
    EXPECT_EQ(test::read_file(memo), unsaved);
    EXPECT_EQ(test::recovery_copies(ws).size(), 0u);
}

TEST_F(TerminalRecovery, DiscardRemovesTheCopyAndOpensTheFile) {
    leave_copy();
    start_and_see_the_question();
    keys({"d"});
    EXPECT_TRUE(shows(0, " old↵"));
    EXPECT_TRUE(shows(11, " 【MEMO.TXT】を開きました"));
    EXPECT_EQ(test::recovery_copies(ws).size(), 0u);
    keys({"F3"});
    EXPECT_EQ(exit_status(), "0\n");
    EXPECT_EQ(test::read_file(memo), "old\r\n");
}

TEST_F(TerminalRecovery, QuitChangesNothing) {
    leave_copy();
    std::string copy = test::recovery_copies(ws)[0];
    std::string before = test::read_file(copy);
    start_and_see_the_question();
    keys({"q"});
    EXPECT_EQ(exit_status(), "0\n");
    expect_terminal_restored();
    EXPECT_EQ(test::read_file(copy), before);
    EXPECT_EQ(test::read_file(memo), "old\r\n");
}

// A terminal without a cursor address cannot show the picture: the editor
// says so and ends with status 2, having asked the terminal for nothing
// (everything written to the terminal is kept by script(1)).
TEST(TerminalHostRefusal, ATerminalThatCannotPlaceItsCursorIsRefused) {
    if (!hosts_test::on_path("script")) GTEST_SKIP() << "script is not installed";
    test::Workspace ws;
    const std::string written = ws.dir.file("typescript");
    std::string command = TAV_BIN;
    command = "'" + command + "' memo.txt";
    hosts_test::Output run =
        hosts_test::run({"script", "-qec", command, written},
                        {{"TERM", "dumb"}, {"TAV_HOST", "term"}, {"TAV_DRIVE_C", ws.drive_c}});
    EXPECT_EQ(run.status, 2);
    std::string terminal = test::read_file(written);
    EXPECT_NE(terminal.find("tav: the terminal (TERM=dumb) cannot place its cursor\r\n"),
              std::string::npos)
        << terminal;
    EXPECT_EQ(terminal.find("\x1b[>4"), std::string::npos) << "modified-key reports asked for";
}

}  // namespace
