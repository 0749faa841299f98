// The terminal host's clipboard under tmux: a bracketed paste (tmux
// paste-buffer -p, as a terminal sends a paste) is pasted as text in kana
// and in direct input, refused or too long as the status row says, nothing
// inside a composition; and a copied line reaches tmux's buffer through
// OSC 52.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/encoding.h"
#include "support/hosts_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"

namespace {

// A tmux server of the test's own that takes OSC 52 into its buffers, with
// the editor on the build's font in an 80 x 12 pane.
class TerminalClipboard : public ::testing::Test {
  protected:
    test::Workspace ws;
    hosts_test::TmuxPane term;

    void SetUp() override {
        if (!hosts_test::on_path("tmux")) GTEST_SKIP() << "tmux is not installed";
        term.socket = ws.dir.file("tmux.sock");
        term.conf = ws.dir.file("tmux.conf");
        test::write_file(term.conf,
                         "set -s escape-time 0\n"
                         "set -s set-clipboard on\n"
                         "set -g status off\n");
    }
    void TearDown() override { term.stop(); }

    // After the editor, `then` runs in the pane.
    void start_editor(const std::string& document, const std::string& then = "sleep 30") {
        term.start("cd '" + ws.work + "' && env LANG=C.UTF-8 TAV_HOST=term TAV_DRIVE_C='" +
                   std::string(TAV_DRIVE_C) + "' '" + TAV_BIN + "' " + document + "; echo $? > '" +
                   ws.dir.file("status") + "'; " + then);
        ASSERT_TRUE(hosts_test::eventually(10000, [&] { return term.pane()[11] != ""; }));
    }

    // Pastes `text` as the terminal does: bracketed, LF sent as CR.
    void paste(const std::string& text) {
        const std::string file = ws.dir.file("paste.txt");
        test::write_file(file, text);
        ASSERT_EQ(term.tmux({"load-buffer", "-b", "p", file}).status, 0);
        ASSERT_EQ(term.tmux({"paste-buffer", "-p", "-b", "p", "-t", "tav"}).status, 0);
    }

    std::string saved() { return test::read_file(ws.work + "/DOC.TXT"); }
    void paste_lines_and_save(bool kana);

    // F2 and y, then waits until the file holds `bytes`.
    bool save_gives(const std::string& bytes) {
        term.keys({"F2"});
        term.keys({"y"});
        return hosts_test::eventually(
            10000, [&] { return test::file_exists(ws.work + "/DOC.TXT") && saved() == bytes; });
    }
};

// Lines pasted as text, whatever the input mode: typed, the letters would
// have gone to the composition in kana input.
void TerminalClipboard::paste_lines_and_save(bool kana) {
    start_editor("DOC.TXT");
    if (!kana) {
        term.keys({"F10"});
        ASSERT_TRUE(term.shows(11, " 【直接】"));
    }
    paste("日本語テキスト\nsecond line\nabc");
    EXPECT_TRUE(term.shows(0, " 日本語テキスト↵"));
    EXPECT_TRUE(term.shows(1, " second line↵"));
    // No composition: the status row as it was.
    EXPECT_TRUE(term.shows(11, kana ? " 【DOC.TXT】新規ファイルです" : " 【直接】"));
    // The cursor just after the text.
    EXPECT_TRUE(hosts_test::eventually(5000, [&] {
        return term.tmux({"display", "-p", "-t", "tav", "#{cursor_x},#{cursor_y}"}).out == "4,2\n";
    }));
    EXPECT_TRUE(save_gives(test::sjis("日本語テキスト\r\nsecond line\r\nabc")))
        << test::hex(saved());
}

TEST_F(TerminalClipboard, PastesLinesAsTextInKanaInput) {
    paste_lines_and_save(true);
}

TEST_F(TerminalClipboard, PastesLinesAsTextInDirectInput) {
    paste_lines_and_save(false);
}

TEST_F(TerminalClipboard, TooLongShowsTheCapacityMessageAndChangesNothing) {
    test::write_file(ws.work + "/DOC.TXT", "ab");
    start_editor("DOC.TXT");
    paste(std::string(20000, 'x'));
    // ★, of ambiguous width, is shown narrow with a blank after it.
    EXPECT_TRUE(term.shows(11, " ★ 作成限界です★ (Press a key)"));
    term.keys({"q"});
    EXPECT_TRUE(term.shows(11, ""));
    EXPECT_TRUE(term.shows(0, " ab↵"));
    // Nothing of the paste was typed either.
    term.keys({"F3"});
    EXPECT_TRUE(hosts_test::eventually(10000, [&] {
        return test::file_exists(ws.dir.file("status")) &&
               test::read_file(ws.dir.file("status")) == "0\n";
    })) << "F3 asked to save: the text changed";
    EXPECT_EQ(saved(), "ab");
}

TEST_F(TerminalClipboard, CharacterWithoutShiftJisIsNamedAndNothingPasted) {
    test::write_file(ws.work + "/DOC.TXT", "ab");
    start_editor("DOC.TXT");
    paste("ok😀");
    EXPECT_TRUE(term.shows(11, " ★ 貼り付けできません★  U+1F600：Shift-JISにない文字（1行3字目）"));
    EXPECT_TRUE(term.shows(0, " ab↵"));
    term.keys({"F3"});
    EXPECT_TRUE(
        hosts_test::eventually(10000, [&] { return test::file_exists(ws.dir.file("status")); }));
    EXPECT_EQ(test::read_file(ws.dir.file("status")), "0\n");
    EXPECT_EQ(saved(), "ab");
}

TEST_F(TerminalClipboard, PasteInsideACompositionDoesNothing) {
    start_editor("DOC.TXT");
    term.keys({"-l", "ka"});
    ASSERT_TRUE(term.shows(11, " か＿"));
    paste("PASTED");
    term.keys({"-l", "i"});
    EXPECT_TRUE(term.shows(11, " かい＿"));
    term.keys({"Enter"});
    EXPECT_TRUE(save_gives(test::sjis("かい")));
}

TEST_F(TerminalClipboard, CopiedLineReachesTheTerminalsClipboard) {
    test::write_file(ws.work + "/DOC.TXT", test::sjis("一行目\r\n二行目\r\n"));
    start_editor("DOC.TXT");
    term.keys({"Down"});
    term.keys({"C-c"});
    std::string buffer;
    EXPECT_TRUE(hosts_test::eventually(10000, [&] {
        buffer = term.tmux({"show-buffer"}).out;
        return buffer == "二行目\n";
    })) << buffer;
    // Cut, then pasted back from the terminal's clipboard.
    term.keys({"C-d"});
    EXPECT_TRUE(term.shows(1, " ↵"));
    ASSERT_EQ(term.tmux({"paste-buffer", "-p", "-t", "tav"}).status, 0);
    EXPECT_TRUE(save_gives(test::sjis("一行目\r\n二行目\r\n")));
}

// A paste holding the end mark, then F3 (ESC O R) and n, as tmux passes it
// through: it would end the paste early and quit without saving. All of it
// is the paste's text, which has no key in it.
TEST_F(TerminalClipboard, APastedEndMarkPressesNoKey) {
    start_editor("DOC.TXT");
    term.keys({"F10"});
    term.keys({"-l", "abc"});
    ASSERT_TRUE(term.shows(0, " abc↵"));
    paste("\x1b[201~\x1bORn");
    term.keys({"-l", "d"});
    // ESC is a byte of the text (drawn as a dot); curses made a key of
    // ESC O R, which is dropped.
    ASSERT_TRUE(term.shows(0, " abc.[201~nd↵")) << "the editor ended or took keys";
    EXPECT_FALSE(test::file_exists(ws.dir.file("status")));
    EXPECT_TRUE(save_gives("abc\x1b[201~nd"));
}

// The same paste arriving in two pieces, a moment apart, as a loaded
// machine's terminal may hand it over: the end mark that comes with the
// first piece is still text. Keys typed after a paste stay keys.
TEST_F(TerminalClipboard, APastedEndMarkPressesNoKeyInPieces) {
    start_editor("DOC.TXT");
    term.keys({"F10"});
    term.keys({"-l", "abc"});
    ASSERT_TRUE(term.shows(0, " abc↵"));
    // ESC [ 200 ~ and ESC [ 201 ~; then ESC O R, n and ESC [ 201 ~.
    term.keys({"-H", "1b", "5b", "32", "30", "30", "7e", "1b", "5b", "32", "30", "31", "7e"});
    usleep(20 * 1000);
    term.keys({"-H", "1b", "4f", "52", "6e", "1b", "5b", "32", "30", "31", "7e"});
    term.keys({"-l", "d"});
    ASSERT_TRUE(term.shows(0, " abc.[201~nd↵")) << "the editor ended or took keys";
    EXPECT_FALSE(test::file_exists(ws.dir.file("status")));
}

// The terminal marks pastes only while the editor runs: a paste into the
// program after it arrives as plain text.
TEST_F(TerminalClipboard, BracketedPasteEndsWithTheEditor) {
    const std::string after = ws.dir.file("after.txt");
    start_editor("DOC.TXT", "cat > '" + after + "'");
    term.keys({"F3"});
    ASSERT_TRUE(
        hosts_test::eventually(10000, [&] { return test::file_exists(ws.dir.file("status")); }));
    paste("plain\n");
    std::string got;
    EXPECT_TRUE(hosts_test::eventually(10000, [&] {
        got = test::file_exists(after) ? test::read_file(after) : "";
        return got.find("plain") != std::string::npos;
    }));
    EXPECT_EQ(got, "plain\n");
}

}  // namespace
