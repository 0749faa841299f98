// tav-edit with a person's timing, in the terminal host under tmux: the
// file changed by someone else while the editor waits at the F2 prompt, and
// signals while editing, after which no scratch directory is left behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/hosts_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class TavEditTerminal : public ::testing::Test {
  protected:
    test::Workspace ws;
    hosts_test::TmuxPane term;

    std::string scratch_root() const { return ws.dir.file("tmp"); }

    void SetUp() override {
        if (!hosts_test::on_path("tmux")) GTEST_SKIP() << "tmux is not installed";
        term.socket = ws.dir.file("tmux.sock");
        term.conf = ws.dir.file("tmux.conf");
        test::write_file(term.conf, "set -s escape-time 0\nset -g status off\n");
        fs::create_directories(scratch_root());
    }

    void TearDown() override { term.stop(); }

    hosts_test::Output tmux(const std::vector<std::string>& args) { return term.tmux(args); }

    // The command line of tav-edit on `document`, its standard error kept in
    // a file.
    std::string tav_edit_command(const std::string& document) {
        return "cd '" + ws.work + "' && env LANG=C.UTF-8 TAV_HOST=term XDG_STATE_HOME='" +
               ws.state_home() + "' TAV_DRIVE_C='" + ws.drive_c + "' TAV_CHARSET='" + ws.charset +
               "' TMPDIR='" + scratch_root() + "' '" + TAV_EDIT_BIN + "' '" + document + "' 2> '" +
               ws.dir.file("err") + "'";
    }

    // tav-edit on `document` in an 80 x 12 pane; its exit status is kept in
    // a file, then `then` runs.
    void start(const std::string& document, const std::string& then = "sleep 30") {
        term.start(tav_edit_command(document) + "; echo $? > '" + ws.dir.file("status") + "'; " +
                   then);
    }

    bool shows(int n, const std::string& text) { return term.shows(n, text); }
    void keys(const std::vector<std::string>& names) { term.keys(names); }

    std::string exit_status() {
        std::string path = ws.dir.file("status");
        hosts_test::eventually(
            10000, [&] { return test::file_exists(path) && !test::read_file(path).empty(); });
        return test::file_exists(path) ? test::read_file(path) : "(none)";
    }

    // The tav-edit process whose parent is `parent` (the pane's shell, or
    // tav-edit itself for the editor it runs).
    int tav_edit_child_of(int parent) { return hosts_test::child_process(parent, "tav-edit"); }

    int session_pid() {
        return tav_edit_child_of(
            std::atoi(tmux({"display", "-p", "-t", "tav", "#{pane_pid}"}).out.c_str()));
    }

    std::vector<std::string> scratch_directories() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(scratch_root()))
            names.push_back(e.path().filename());
        return names;
    }
};

TEST_F(TavEditTerminal, FileChangedAtTheSavePromptIsNotOverwritten) {
    std::string path = ws.work + "/memo.txt";
    test::write_file(path, "old\n");
    start("memo.txt");
    ASSERT_TRUE(shows(11, " 【memo.txt】を開きました"));
    keys({"F10"});
    keys({"-l", "x"});
    ASSERT_TRUE(shows(0, " xold↵"));
    keys({"F2"});
    ASSERT_TRUE(shows(11, " テキストを保存しますか？（y/n/Esc）"));
    test::write_file(path, "theirs\n");
    keys({"-l", "y"});
    EXPECT_TRUE(shows(11, " 他で変更されていたので .tav-conflict に保存しました"));
    keys({"F3"});
    EXPECT_EQ(exit_status(), "3\n");
    EXPECT_EQ(test::read_file(path), "theirs\n");
    EXPECT_EQ(test::read_file(path + ".tav-conflict"), "xold\n");
    EXPECT_EQ(test::read_file(ws.dir.file("err")),
              "tav-edit: " + path +
                  " was changed by someone else after it was opened; it was left as it is and the "
                  "edited text was saved to " +
                  path + ".tav-conflict\n");
    EXPECT_TRUE(scratch_directories().empty());
}

TEST_F(TavEditTerminal, SignalWhileEditingLeavesNoScratchDirectory) {
    struct Case {
        const char* name;
        int signal;
        bool to_editor;  // sent to the editor tav-edit runs rather than to tav-edit
        const char* status;
    };
    const Case cases[] = {
        {"term", SIGTERM, false, "143\n"},
        {"hangup", SIGHUP, false, "129\n"},
        {"interrupt", SIGINT, false, "130\n"},
        {"editor_killed", SIGKILL, true, "137\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server of its own for each case: kill-server returns before the
        // last one has gone, and a client can reach it while it ends.
        term.socket = ws.dir.file(std::string("tmux-") + c.name + ".sock");
        std::string path = ws.work + "/memo.txt";
        test::write_file(path, "text\n");
        fs::remove(ws.dir.file("status"));
        start("memo.txt");
        ASSERT_TRUE(shows(11, " 【memo.txt】を開きました"));
        keys({"F10"});
        keys({"-l", "abc"});
        ASSERT_TRUE(shows(0, " abctext↵"));
        EXPECT_EQ(scratch_directories().size(), 1u);
        int pid = session_pid();
        ASSERT_GT(pid, 0);
        if (c.to_editor) pid = tav_edit_child_of(pid);
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, c.signal), 0);
        EXPECT_EQ(exit_status(), c.status);
        EXPECT_TRUE(scratch_directories().empty());
        EXPECT_EQ(test::read_file(path), "text\n");
        // What was typed is in the recovery copy, unless nothing could
        // write it (SIGKILL before a second had passed).
        std::vector<std::string> copies = test::recovery_copies(ws);
        if (!c.to_editor) {
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(test::recovery_copy_text(copies[0]), "abctext\n");
        }
        fs::remove_all(ws.state_home());
        term.stop();
    }
}

// `GIT_EDITOR=tav-edit git commit` and tav-edit killed outright: the editor
// it runs ends too, writing its copy, and gives the terminal back in its
// own mode instead of staying on it and eating the shell's keys.
TEST_F(TavEditTerminal, KilledTavEditTakesItsEditorWithIt) {
    std::string path = ws.work + "/memo.txt";
    test::write_file(path, "text\n");
    const std::string modes = ws.dir.file("stty");
    start("memo.txt", "sleep 2; stty -a > '" + modes + "'; sleep 30");
    ASSERT_TRUE(shows(11, " 【memo.txt】を開きました"));
    keys({"F10"});
    keys({"-l", "abc"});
    ASSERT_TRUE(shows(0, " abctext↵"));
    const int pid = session_pid();
    ASSERT_GT(pid, 0);
    const int editor = tav_edit_child_of(pid);
    ASSERT_GT(editor, 0);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    EXPECT_TRUE(hosts_test::eventually(5000, [&] {
        const char state = hosts_test::process_state(editor);
        return state == '-' || state == 'Z';
    })) << "the editor still runs";
    std::vector<std::string> copies = test::recovery_copies(ws);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(test::recovery_copy_text(copies[0]), "abctext\n");
    ASSERT_TRUE(hosts_test::eventually(
        10000, [&] { return test::file_exists(modes) && !test::read_file(modes).empty(); }));
    const std::string stty = " " + test::read_file(modes);
    EXPECT_EQ(stty.find("-icanon"), std::string::npos) << stty;
    EXPECT_EQ(stty.find("-echo "), std::string::npos) << stty;
    EXPECT_EQ(test::read_file(path), "text\n");
}

// Ctrl+Z goes through tav-edit to the editor as undo, stopping neither;
// undone back to the file's text, F3 quits without a question.
TEST_F(TavEditTerminal, CtrlZIsTheEditorsUndoAndStopsNeither) {
    std::string path = ws.work + "/memo.txt";
    test::write_file(path, "text\n");
    start("memo.txt");
    ASSERT_TRUE(shows(11, " 【memo.txt】を開きました"));
    keys({"F10"});
    keys({"-l", "x"});
    ASSERT_TRUE(shows(0, " xtext↵"));
    const int pid = session_pid();
    ASSERT_GT(pid, 0);
    const int editor = tav_edit_child_of(pid);
    ASSERT_GT(editor, 0);
    keys({"C-z"});
    EXPECT_TRUE(shows(0, " text↵"));
    EXPECT_NE(hosts_test::process_state(pid), 'T');
    EXPECT_NE(hosts_test::process_state(editor), 'T');
    keys({"F3"});
    EXPECT_EQ(exit_status(), "0\n");
    EXPECT_EQ(test::read_file(path), "text\n");
}

// SIGTSTP sent to tav-edit or to the editor it runs, from an interactive
// shell: both stop and the shell's prompt comes back; fg brings the editor
// back as it was.
TEST_F(TavEditTerminal, StopOfEitherStopsBothAndGivesTheShellBack) {
    std::string path = ws.work + "/memo.txt";
    test::write_file(path, "text\n");
    term.start("env PS1='$ ' bash --norc --noprofile -i");
    ASSERT_TRUE(hosts_test::eventually(10000, [&] { return term.pane()[0].rfind("$", 0) == 0; }));
    keys({"-l", tav_edit_command("memo.txt")});
    keys({"Enter"});
    ASSERT_TRUE(shows(11, " 【memo.txt】を開きました"));
    keys({"F10"});
    keys({"-l", "abc"});
    ASSERT_TRUE(shows(0, " abctext↵"));
    const int pid = hosts_test::child_process(
        std::atoi(tmux({"display", "-p", "-t", "tav", "#{pane_pid}"}).out.c_str()), "tav-edit");
    ASSERT_GT(pid, 0);
    const int editor = tav_edit_child_of(pid);
    ASSERT_GT(editor, 0);
    for (bool to_editor : {false, true}) {
        SCOPED_TRACE(to_editor ? "to the editor" : "to tav-edit");
        ASSERT_EQ(kill(to_editor ? editor : pid, SIGTSTP), 0);
        EXPECT_TRUE(hosts_test::eventually(5000,
                                           [&] {
                                               return hosts_test::process_state(pid) == 'T' &&
                                                      hosts_test::process_state(editor) == 'T';
                                           }))
            << hosts_test::process_state(pid) << hosts_test::process_state(editor);
        EXPECT_TRUE(hosts_test::eventually(5000, [&] {
            for (const std::string& line : term.pane())
                if (line.find("Stopped") != std::string::npos) return true;
            return false;
        })) << "the shell did not take the terminal back";
        keys({"-l", "clear; fg"});
        keys({"Enter"});
        EXPECT_TRUE(shows(0, " abctext↵"));
        EXPECT_NE(hosts_test::process_state(editor), 'T');
    }
    keys({"F3"});
    keys({"n"});
    EXPECT_TRUE(
        hosts_test::eventually(5000, [&] { return hosts_test::process_state(pid) == '-'; }));
    EXPECT_EQ(test::read_file(path), "text\n");
}

}  // namespace
