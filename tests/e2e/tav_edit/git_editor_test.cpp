// tav-edit as git's editor (GIT_EDITOR), in the terminal host under tmux,
// as a person commits: git gives it .git/COMMIT_EDITMSG, a name longer than
// 8.3 holding UTF-8 with LF. A typed and saved message makes the commit and
// is written back as UTF-8 with LF; quitting without saving leaves the file
// as git wrote it, tav-edit ends with status 0, and git aborts the commit
// on the empty message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/hosts_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class GitEditor : public ::testing::Test {
  protected:
    test::Workspace ws;
    hosts_test::TmuxPane term;
    std::string repo;

    void SetUp() override {
        for (const char* tool : {"tmux", "git"})
            if (!hosts_test::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
        repo = ws.dir.file("repo");
        fs::create_directories(repo);
        fs::create_directories(ws.dir.file("tmp"));
        test::write_file(ws.dir.file("tmux.conf"), "set -s escape-time 0\nset -g status off\n");
        term.conf = ws.dir.file("tmux.conf");
        // A repository with one file staged, git's configuration of its own.
        test::write_file(repo + "/notes.txt", "notes\n");
        ASSERT_EQ(git("init -q && git add notes.txt"), 0);
    }

    void TearDown() override { term.stop(); }

    // Runs `commands` (starting with a git subcommand) in the repository
    // with no configuration but the test's; the shell's exit status.
    int git(const std::string& commands) {
        auto r = hosts_test::run(
            {"sh", "-c", "cd '" + repo + "' && " + git_env() + "git " + commands}, {}, 10000);
        last_out = r.out;
        return r.status;
    }
    std::string last_out;

    std::string git_env() const {
        return "HOME='" + ws.dir.path() +
               "' GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=T GIT_AUTHOR_EMAIL=t@example.org "
               "GIT_COMMITTER_NAME=T GIT_COMMITTER_EMAIL=t@example.org ";
    }

    // `git commit` in an 80 x 12 pane with tav-edit as its editor; git's
    // standard error and exit status are kept in files. A tmux server of its
    // own for each commit.
    void commit(const std::string& name) {
        term.socket = ws.dir.file("tmux-" + name + ".sock");
        fs::remove(ws.dir.file("status"));
        std::string editor = "env TAV_HOST=term TAV_DRIVE_C='" + ws.drive_c + "' TAV_CHARSET='" +
                             ws.charset + "' TMPDIR='" + ws.dir.file("tmp") + "' '" + TAV_EDIT_BIN +
                             "'";
        std::string command = "cd '" + repo + "' && env LANG=C.UTF-8 " + git_env() +
                              "GIT_EDITOR=\"" + editor + "\" git commit -q 2> '" +
                              ws.dir.file("err") + "'; echo $? > '" + ws.dir.file("status") +
                              "'; sleep 30";
        term.start(command);
    }

    std::string exit_status() {
        std::string path = ws.dir.file("status");
        hosts_test::eventually(
            10000, [&] { return test::file_exists(path) && !test::read_file(path).empty(); });
        return test::file_exists(path) ? test::read_file(path) : "(none)";
    }

    std::string message_file() const { return repo + "/.git/COMMIT_EDITMSG"; }
};

TEST_F(GitEditor, ATypedAndSavedMessageMakesTheCommit) {
    commit("saved");
    ASSERT_TRUE(term.shows(11, " 【COMMIT_EDITMSG】を開きました"));
    // Kana input is on at start: "memo" and Enter give めも; then direct input.
    term.keys({"-l", "memo"});
    term.keys({"Enter"});
    term.keys({"F10"});
    term.keys({"-l", " added"});
    ASSERT_TRUE(term.shows(0, " めも added↵"));
    term.keys({"F2"});
    ASSERT_TRUE(term.shows(11, " テキストを保存しますか？（y/n/Esc）"));
    term.keys({"-l", "y"});
    term.keys({"F3"});
    EXPECT_EQ(exit_status(), "0\n") << test::read_file(ws.dir.file("err"));
    const std::string saved = test::read_file(message_file());
    EXPECT_EQ(saved.rfind("めも added\n# Please enter", 0), 0u) << saved;
    EXPECT_EQ(saved.find('\r'), std::string::npos) << "CR LF line ends written back";
    ASSERT_EQ(git("log -1 --format=%B"), 0);
    EXPECT_EQ(last_out, "めも added\n\n");
    EXPECT_TRUE(fs::is_empty(ws.dir.file("tmp"))) << "a scratch directory is left";
}

TEST_F(GitEditor, QuittingWithoutSavingAbortsTheCommit) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> keys;  // after the file has opened
    };
    const Case cases[] = {
        {"quit_at_once", {{"F3"}}},
        {"typed_then_not_saved", {{"F10"}, {"-l", "Half a thought"}, {"F3"}, {"-l", "n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commit(c.name);
        ASSERT_TRUE(term.shows(11, " 【COMMIT_EDITMSG】を開きました"));
        const std::string before = test::read_file(message_file());
        ASSERT_EQ(before.rfind("\n# Please enter the commit message", 0), 0u) << before;
        for (const auto& k : c.keys) term.keys(k);
        EXPECT_EQ(exit_status(), "1\n");
        const std::string err = test::read_file(ws.dir.file("err"));
        EXPECT_NE(err.find("Aborting commit due to empty commit message."), std::string::npos)
            << err;
        EXPECT_EQ(err.find("problem with the editor"), std::string::npos)
            << "tav-edit did not end with status 0: " << err;
        EXPECT_EQ(test::read_file(message_file()), before);
        EXPECT_NE(git("rev-parse -q --verify HEAD"), 0) << "a commit was made";
        EXPECT_TRUE(fs::is_empty(ws.dir.file("tmp"))) << "a scratch directory is left";
        term.stop();
    }
}

}  // namespace
