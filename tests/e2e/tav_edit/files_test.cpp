// tav-edit through the script host: host text files of every accepted form
// opened, edited with a few keys and saved, with the bytes on disk compared
// to what a person expects and the untouched round trip compared byte for
// byte; the files it refuses, each left as it was with its reason on
// standard error; new and empty files; names the editor itself would
// refuse; a save that cannot reach the file. Expected bytes are literal
// UTF-8 or come from iconv.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/encoding.h"
#include "support/fixtures.h"
#include "support/run_tav.h"

namespace {

namespace fs = std::filesystem;
using test::RunResult;
using test::sjis;
using test::Workspace;

// F2 asks whether to save, "y" agrees, and F3 then quits without a question, since the text is no
// longer changed.
constexpr const char* save_and_quit = "F2 \"y\" F3";

// The scratch directories tav-edit makes go to the workspace's tmp/.
std::string scratch_root(const Workspace& ws) {
    return ws.dir.file("tmp");
}

// tav-edit with `args` (a path, or a start position and a path).
RunResult edit_with(const Workspace& ws, const std::vector<std::string>& args,
                    const std::string& keys, const std::map<std::string, std::string>& env = {}) {
    fs::create_directories(scratch_root(ws));
    test::Run run = ws.run(args, keys);
    run.binary = TAV_EDIT_BIN;
    run.env["TMPDIR"] = scratch_root(ws);
    for (const auto& [name, value] : env) run.env[name] = value;
    return test::run_tav(run);
}

RunResult edit(const Workspace& ws, const std::string& path, const std::string& keys,
               const std::map<std::string, std::string>& env = {}) {
    return edit_with(ws, {path}, keys, env);
}

// The names in `directory`, but for the key script the runner puts there.
std::vector<std::string> entries(const std::string& directory) {
    std::vector<std::string> names;
    // A directory that was not made counts as empty, so checks for leftovers hold whether or not
    // it exists.
    if (!fs::exists(directory)) return names;
    for (const auto& e : fs::directory_iterator(directory))
        if (e.path().filename() != ".keys") names.push_back(e.path().filename());
    return names;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// ---- files it takes in ----------------------------------------------------------

struct Accepted {
    const char* name;
    std::string bytes;  // the file
    // Extra environment for the run, empty when tav-edit has to find the form from the bytes
    // alone.
    std::map<std::string, std::string> env;
    std::string keys;   // an edit, ending with a save
    // Compared as raw bytes, so it must have the file's own encoding, byte order mark and line
    // ends.
    std::string after;  // the file after the edit
};

const std::vector<Accepted>& accepted_files() {
    static const std::vector<Accepted> cases = {
        {"utf8_lf",
         "こんにちは世界\nHello\n",
         {},
         "F10 \"x\" F2 \"y\" F3",
         "xこんにちは世界\nHello\n"},
        {"utf8_bom_crlf",
         "\xEF\xBB\xBF日本語\r\nabc\r\n",
         {},
         "F10 Down \"x\" F2 \"y\" F3",
         "\xEF\xBB\xBF日本語\r\nxabc\r\n"},
        {"sjis_crlf",
         sjis("漢字\r\nかな\r\n"),
         {},
         "F10 Down \"x\" F2 \"y\" F3",
         sjis("漢字\r\nxかな\r\n")},
        {"sjis_lf",
         sjis("漢字\nかな\n"),
         {},
         "F10 End Enter \"z\" F2 \"y\" F3",
         sjis("漢字\nz\nかな\n")},
        {"utf8_without_line_end", "あいう", {}, "F10 End Enter \"z\" F2 \"y\" F3", "あいう\nz"},
        {"sjis_without_line_end",
         sjis("あいう"),
         {},
         "F10 End Enter \"z\" F2 \"y\" F3",
         sjis("あいう\r\nz")},
        {"no_line_end_crlf_asked",
         "abc",
         {{"TAV_LINE_ENDS", "crlf"}},
         "F10 End Enter \"z\" F2 \"y\" F3",
         "abc\r\nz"},
        {"last_line_without_end", "一\n二", {}, "F10 Down End \"z\" F2 \"y\" F3", "一\n二z"},
        {"half_width_katakana", "ｶﾀｶﾅ ﾃｽﾄ\n", {}, "F10 \"x\" F2 \"y\" F3", "xｶﾀｶﾅ ﾃｽﾄ\n"},
        // glibc's SHIFT_JIS reads 0x5C and 0x7E back as YEN SIGN and OVERLINE.
        {"backslash_and_tilde", "C:\\dir ~/x\n", {}, "F10 \"x\" F2 \"y\" F3", "xC:\\dir ~/x\n"},
        {"tab_and_form_feed", "a\tb\f\n", {}, "F10 \"x\" F2 \"y\" F3", "xa\tb\f\n"},
        // C3 A9 is "é" in UTF-8 and "ﾃｩ" in Shift-JIS: the environment decides.
        {"shift_jis_asked",
         "\xC3\xA9\n",
         {{"TAV_ENCODING", "shift_jis"}},
         "F10 \"x\" F2 \"y\" F3",
         "x\xC3\xA9\n"},
        // 7999 kana and a line end: exactly 16000 bytes as Shift-JIS with CR LF.
        {"exactly_16000_bytes",
         repeat("あ", 7999) + "\n",
         {},
         "F10 Right BS \"x\" F2 \"y\" F3",
         "x" + repeat("あ", 7998) + "\n"},
        // Files from Windows: its forms of 〜 and ¬, NEC's row 13 and IBM's
        // extensions, in UTF-8 and in its Shift-JIS.
        {"windows_utf8",
         "\xEF\xBB\xBF①～髙﨑￢\r\n",
         {},
         "F10 \"x\" F2 \"y\" F3",
         "\xEF\xBB\xBFx①～髙﨑￢\r\n"},
        {"windows_shift_jis",
         "\x87\x40\xFA\x40\xED\x40\xEE\xF9\x81\x60\r\n",
         {},
         "F10 End \"x\" F2 \"y\" F3",
         "\x87\x40\xFA\x40\xED\x40\xEE\xF9\x81\x60x\r\n"},
        {"empty", "", {}, "F10 \"hi\" Enter \"yo\" F2 \"y\" F3", "hi\nyo"},
        {"empty_shift_jis_asked",
         "",
         {{"TAV_ENCODING", "shift_jis"}},
         "\"ka\" Enter F10 Enter \"x\" F2 \"y\" F3",
         sjis("か\r\nx")},
    };
    return cases;
}

// Saves without an edit, which still sends the text through both conversions; anything lost on the
// way in or out shows up as changed bytes.
TEST(TavEditFiles, UntouchedFilesComeBackByteForByte) {
    for (const Accepted& c : accepted_files()) {
        Workspace ws;
        std::string path = ws.work + "/doc.txt";
        test::write_file(path, c.bytes);
        RunResult r = edit(ws, "doc.txt", save_and_quit, c.env);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.name;
        // Compared in hex so that a failure shows differences in line ends and byte order marks,
        // which plain text would hide.
        EXPECT_EQ(test::hex(test::read_file(path)), test::hex(c.bytes)) << c.name;
        // The document must be the only name in its directory, so the save may leave no temporary
        // or backup file beside it.
        EXPECT_EQ(entries(ws.work), std::vector<std::string>({"doc.txt"})) << c.name;
        EXPECT_TRUE(entries(scratch_root(ws)).empty()) << c.name;
    }
}

// Checks that new text and new line breaks take the form of the file around them: the z added to
// sjis_lf is followed by LF, although the editor itself works with CR LF.
TEST(TavEditFiles, EditsAreSavedInTheFilesOwnForm) {
    for (const Accepted& c : accepted_files()) {
        Workspace ws;
        std::string path = ws.work + "/doc.txt";
        test::write_file(path, c.bytes);
        RunResult r = edit(ws, "doc.txt", c.keys, c.env);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(test::hex(test::read_file(path)), test::hex(c.after)) << c.name;
        EXPECT_TRUE(entries(scratch_root(ws)).empty()) << c.name;
    }
}

TEST(TavEditFiles, TheEditorShowsTheConvertedText) {
    Workspace ws;
    test::write_file(ws.work + "/memo.txt", "日本語です\nかな\n");
    // With no keys the script runs out at once, so the screen shows the document as it was opened.
    RunResult r = edit(ws, "memo.txt", "");
    EXPECT_EQ(r.status, 2);  // the script ran out
    test::Screen screen = test::read_screen(ws.screen_file());
    // Only the start of the row is compared: five characters of two bytes each make 10 bytes, and
    // the two kana of the next row make 4.
    EXPECT_EQ(test::hex(test::row_text(screen, 0).substr(0, 10)), test::hex(sjis("日本語です")));
    EXPECT_EQ(test::hex(test::row_text(screen, 1).substr(0, 4)), test::hex(sjis("かな")));
}

// ---- files it refuses -----------------------------------------------------------------

struct Refused {
    const char* name;
    std::string bytes;
    std::map<std::string, std::string> env;
    // The test adds the prefix and the closing "; the file was not opened", so only the part
    // between them stands here.
    std::string reason;  // after "tav-edit: doc.txt: "
};

TEST(TavEditFiles, FilesThatCannotComeBackUnchangedAreRefused) {
    const Refused cases[] = {
        {"mixed_line_ends",
         "a\r\nb\nc",
         {},
         "mixes LF (line 2) and CR LF (line 1) line ends: it could not be written back "
         "unchanged"},
        {"lone_cr",
         "a\nb\rc\n",
         {},
         "holds a CR without LF (line 2): it could not be written back "
         "unchanged"},
        {"no_shift_jis_form",
         "ab\nc😀d\n",
         {},
         "has a character with no Shift-JIS form: U+1F600 \"😀\" at line 2, column 2"},
        {"yen_sign",
         "¥100\n",
         {},
         "has a character with no Shift-JIS form: U+00A5 \"¥\" at line 1, column 1"},
        {"both_forms_of_a_wave_dash",
         "a～b〜",
         {},
         "holds the Shift-JIS code 0x8160 both as U+FF5E (line 1, column 2) and as U+301C "
         "(line 1, column 4): it could not be written back unchanged"},
        {"utf8_not_asked",
         "\xC3\xA9\n",
         {},
         "has a character with no Shift-JIS form: U+00E9 \"é\" at line 1, column 1"},
        {"invalid_bytes",
         "ab\ncd\x80\n",
         {},
         "is neither valid UTF-8 (line 2, column 3: byte 0x80) nor valid Shift-JIS (line 2, "
         "column 3: byte 0x80)"},
        {"shift_jis_cut",
         "ok\n" + sjis("漢").substr(0, 1),
         {},
         "is neither valid UTF-8 (line 2, column 1: byte 0x8A) nor valid Shift-JIS (line 2, "
         "column 1: byte 0x8A)"},
        {"utf8_asked_for_shift_jis",
         sjis("漢字"),
         {{"TAV_ENCODING", "utf-8"}},
         "is not valid UTF-8 (line 1, column 1: byte 0x8A)"},
        {"nul", std::string("ab\n\0c", 5), {}, "holds a NUL byte (line 2): not a text file"},
        {"control_byte",
         "\x01\x02\x03",
         {},
         "holds the control byte 0x01 (line 1): not a text file"},
        {"16001_bytes",
         repeat("あ", 7999) + "a\n",
         {},
         "is 16001 bytes as Shift-JIS with CR LF, more than the editor's 16000"},
        {"far_too_large",
         std::string(60000, 'a'),
         {},
         "is too large: more than 16000 bytes as Shift-JIS with CR LF"},
        // 13 KB in 1301 short lines: the lines after the table's 1025 would
        // be out of the cursor's reach.
        {"1301_lines",
         repeat("line text\n", 1301),
         {},
         "needs more than the 1025 display lines the editor holds"},
    };
    for (const Refused& c : cases) {
        Workspace ws;
        std::string path = ws.work + "/doc.txt";
        test::write_file(path, c.bytes);
        RunResult r = edit(ws, "doc.txt", save_and_quit, c.env);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, "tav-edit: doc.txt: " + c.reason + "; the file was not opened\n")
            << c.name;
        EXPECT_EQ(test::read_file(path), c.bytes) << c.name;
        EXPECT_TRUE(entries(scratch_root(ws)).empty()) << c.name;
    }
}

TEST(TavEditFiles, WhatIsNoRegularFileIsRefused) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        std::string reason;
    };
    const Case cases[] = {
        {"directory", [](const std::string& p) { fs::create_directory(p); }, "is a directory"},
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "is a FIFO"},
        {"device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "is a device"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        std::string name = "doc.txt";
        c.make(ws.work + "/" + name);
        RunResult r = edit(ws, name, save_and_quit);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "tav-edit: " + name + ": " + c.reason + "; the file was not opened\n")
            << c.name;
        EXPECT_TRUE(entries(scratch_root(ws)).empty()) << c.name;
    }
}

TEST(TavEditFiles, UnreadableFileIsRefused) {
    Workspace ws;
    std::string path = ws.work + "/doc.txt";
    test::write_file(path, "secret\n");
    chmod(path.c_str(), 0200);
    // Made before the workspace is opened up, so that the other user can reach the scratch
    // directory as well.
    fs::create_directories(scratch_root(ws));
    test::open_to_everyone(ws.dir.path());
    // Set once more after open_to_everyone, so that the file is write-only when the run starts,
    // whatever that call did to its mode.
    chmod(path.c_str(), 0200);
    test::Run run = ws.run({"doc.txt"}, save_and_quit);
    run.binary = TAV_EDIT_BIN;
    run.env["TMPDIR"] = scratch_root(ws);
    // Root may read a file whatever its mode bits say, so the refusal can be seen only by another
    // user.
    run.unprivileged = true;
    RunResult r = test::run_tav(run);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "tav-edit: doc.txt: cannot be read: Permission denied; the file was not opened\n");
    EXPECT_TRUE(entries(scratch_root(ws)).empty());
}

// ---- where the cursor starts ----------------------------------------------------

// Line 2 wraps into two display lines (100 characters, 78 to a row), line
// 3 is double-byte, and 24 lines make more than two screens.
std::string numbered_file() {
    std::string text = "L01\n" + std::string(100, 'a') + "\nあいう\n";
    for (int line = 4; line <= 24; ++line) text += "M" + std::to_string(line) + "\n";
    return text;
}

// numbered_file() with `insert` put into line `line` (from 1) before
// character `column` (from 0).
std::string inserted(int line, std::size_t column, const std::string& insert) {
    std::string text = numbered_file();
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
    // Characters to bytes: line 3 holds three-byte UTF-8 characters.
    std::size_t width = line == 3 ? 3 : 1;
    text.insert(at + column * width, insert);
    return text;
}

TEST(TavEditFiles, PlusLineStartsOnThatLineOfTheFile) {
    struct Case {
        const char* position;
        std::string after;  // the file after typing x there
    };
    const Case cases[] = {
        {"+1", inserted(1, 0, "x")},
        {"+0", inserted(1, 0, "x")},
        {"+3", inserted(3, 0, "x")},
        {"+4", inserted(4, 0, "x")},  // after a line wrapped into two
        {"+3:2", inserted(3, 1, "x")},
        {"+3:1", inserted(3, 0, "x")},
        {"+3:9", inserted(3, 3, "x")},    // past the end: the line's end
        {"+2:90", inserted(2, 89, "x")},  // on the wrapped line's second row
        {"+20", inserted(20, 0, "x")},
        {"+24:3", inserted(24, 2, "x")},
        {"+", inserted(24, 0, "x")},     // the last line, not the empty one after it
        {"+999", inserted(24, 0, "x")},  // past the end: the last line
    };
    for (const Case& c : cases) {
        Workspace ws;
        std::string path = ws.work + "/doc.txt";
        test::write_file(path, numbered_file());
        RunResult r = edit_with(ws, {c.position, "doc.txt"}, "F10 \"x\" F2 \"y\" F3");
        EXPECT_EQ(r.status, 0) << c.position << ": " << r.err;
        EXPECT_EQ(test::read_file(path), c.after) << c.position;
    }
}

TEST(TavEditFiles, PlusLineShowsTheLineWithTheRowsAroundIt) {
    struct Case {
        const char* position;
        int row_of_line;       // the text row that shows the asked line
        const char* row_text;  // what it shows, with the line end's mark
    };
    // The last row shows the empty line after the text's last line end.
    const Case cases[] = {
        {"+5", 5, "M5\x11"},    // on the first screen: nothing scrolls
        {"+20", 5, "M20\x11"},  // further down: near the middle
        {"+24", 9, "M24\x11"},  // near the end: the rows stay full
        {"+", 9, "M24\x11"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        test::write_file(ws.work + "/doc.txt", numbered_file());
        RunResult r = edit_with(ws, {c.position, "doc.txt"}, "");
        EXPECT_EQ(r.status, 2) << c.position << ": " << r.err;
        test::Screen s = test::read_screen(ws.screen_file());
        EXPECT_EQ(test::row_text(s, c.row_of_line), c.row_text) << c.position;
    }
}

// IBM's extensions (0xFA40) and NEC's selection of them (0xED40) lie beyond
// the font, and NEC's signs (① 0x8740, ㈱ 0x878D) have no glyph of their
// own: each shows the stand-in 〓 (0x81AC), and the file keeps them.
TEST(TavEditFiles, CodesTheFontLacksShowTheStandIn) {
    Workspace ws;
    const std::string file = "\xFA\x40\xED\x40\x87\x40\x87\x8D\x82\xA0\r\n";
    test::write_file(ws.work + "/doc.txt", file);
    RunResult r = edit(ws, "doc.txt", "");
    EXPECT_EQ(r.status, 2) << r.err;
    const test::Screen s = test::read_screen(ws.screen_file());
    EXPECT_EQ(test::hex(test::row_text(s, 0)),
              test::hex("\x81\xAC\x81\xAC\x81\xAC\x81\xAC\x82\xA0\x11"));
    EXPECT_EQ(test::hex(test::read_file(ws.work + "/doc.txt")), test::hex(file));
}

TEST(TavEditFiles, BadSettingsAndArgumentsStopBeforeTheFileIsRead) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string err;
    };
    const Case cases[] = {
        {"no_argument", {}, {}, "USAGE: tav-edit [+LINE[:COLUMN]] PATH\n"},
        {"two_arguments", {"a.txt", "b.txt"}, {}, "USAGE: tav-edit [+LINE[:COLUMN]] PATH\n"},
        {"position_without_file", {"+3"}, {}, "USAGE: tav-edit [+LINE[:COLUMN]] PATH\n"},
        {"position_not_a_number", {"+x", "doc.txt"}, {}, "USAGE: tav-edit [+LINE[:COLUMN]] PATH\n"},
        {"position_without_column",
         {"+3:", "doc.txt"},
         {},
         "USAGE: tav-edit [+LINE[:COLUMN]] PATH\n"},
        {"position_negative", {"+-1", "doc.txt"}, {}, "USAGE: tav-edit [+LINE[:COLUMN]] PATH\n"},
        {"position_after_file", {"doc.txt", "+3"}, {}, "USAGE: tav-edit [+LINE[:COLUMN]] PATH\n"},
        {"unknown_encoding",
         {"doc.txt"},
         {{"TAV_ENCODING", "latin1"}},
         "tav-edit: TAV_ENCODING is \"latin1\": utf-8 or shift_jis\n"},
        {"unknown_line_ends",
         {"doc.txt"},
         {{"TAV_LINE_ENDS", "cr"}},
         "tav-edit: TAV_LINE_ENDS is \"cr\": lf or crlf\n"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        test::Run run = ws.run(c.args, save_and_quit);
        run.binary = TAV_EDIT_BIN;
        for (const auto& [name, value] : c.env) run.env[name] = value;
        RunResult r = test::run_tav(run);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_FALSE(test::file_exists(ws.work + "/doc.txt")) << c.name;
    }
}

// ---- new files, names ---------------------------------------------------------------

// Started with no file (as the desktop's menu starts it), tav-edit edits a
// new document in ~/Documents, or in ~ without one, under the first free
// memo name; the first save makes it, and nothing is made without one.
TEST(TavEditFiles, WithNoFileANewDocumentIsStartedAtHome) {
    struct Case {
        const char* name;
        bool documents;                  // ~/Documents exists
        std::vector<std::string> taken;  // names there already
        // not_saved answers "n" to the question at F3, which throws the text away and still ends
        // with status 0.
        std::string keys;
        std::string made;  // the file the save makes, under home; "" for none
    };
    const Case cases[] = {
        {"home", false, {}, "F10 \"hi\" F2 \"y\" F3", "memo.txt"},
        {"documents", true, {}, "F10 \"hi\" F2 \"y\" F3", "Documents/memo.txt"},
        {"next_free_name",
         true,
         {"memo.txt", "memo-2.txt"},
         "F10 \"hi\" F2 \"y\" F3",
         "Documents/memo-3.txt"},
        {"not_saved", false, {}, "F10 \"hi\" F3 \"n\"", ""},
    };
    for (const Case& c : cases) {
        Workspace ws;
        const std::string home = ws.dir.file("home");
        // Where the new document is expected; home itself is used when there is no Documents
        // directory.
        const std::string folder = c.documents ? home + "/Documents" : home;
        fs::create_directories(folder);
        for (const std::string& name : c.taken) test::write_file(folder + "/" + name, "old\n");
        fs::create_directories(scratch_root(ws));
        test::Run run = ws.run({}, c.keys);
        run.binary = TAV_EDIT_BIN;
        run.env["TMPDIR"] = scratch_root(ws);
        // The no_argument case above passes the same empty argument list without setting HOME and
        // gets the usage line.
        run.env["HOME"] = home;
        RunResult r = test::run_tav(run);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        if (!c.made.empty()) {
            // No line end is added: the file holds just the two letters typed.
            EXPECT_EQ(test::read_file(home + "/" + c.made), "hi") << c.name;
        }
        // The full listing is compared, so a stray file fails as well as a missing one. For
        // next_free_name that is memo.txt and memo-2.txt, which were there, and memo-3.txt, which
        // the save made.
        std::vector<std::string> expected = c.taken;
        if (!c.made.empty()) expected.push_back(fs::path(c.made).filename());
        std::vector<std::string> found = entries(folder);
        // Both lists are sorted because a directory listing has no fixed order.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.name;
        // The names already taken must keep their old contents.
        for (const std::string& name : c.taken)
            EXPECT_EQ(test::read_file(folder + "/" + name), "old\n") << c.name;
    }
}

TEST(TavEditFiles, NewFileIsCreatedOnTheFirstSaveInTheAskedForm) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::string keys;
        bool created;
        std::string bytes;
    };
    // With no file to copy a form from, the environment decides, and the default is UTF-8 with LF.
    // saved_untouched shows that saving an empty new text still creates the file, with no bytes in
    // it.
    const Case cases[] = {
        {"utf8_lf", {}, "\"ka\" Enter F10 Enter \"x\" F2 \"y\" F3", true, "か\nx"},
        {"crlf_asked",
         {{"TAV_LINE_ENDS", "crlf"}},
         "F10 \"hi\" Enter \"yo\" F2 \"y\" F3",
         true,
         "hi\r\nyo"},
        {"shift_jis_asked",
         {{"TAV_ENCODING", "shift_jis"}},
         "\"ka\" Enter F10 Enter \"x\" F2 \"y\" F3",
         true,
         sjis("か\r\nx")},
        {"saved_untouched", {}, save_and_quit, true, ""},
        {"not_saved", {}, "F10 \"hi\" F3 \"n\"", false, ""},
    };
    for (const Case& c : cases) {
        Workspace ws;
        // The parent directory has to exist: a path in a missing one is refused.
        fs::create_directory(ws.work + "/sub");
        // The name has a space, and its part before the dot is lower case; the editor itself would
        // refuse the space, but tav-edit must accept it.
        RunResult r = edit(ws, "sub/new file.md", c.keys, c.env);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        std::string path = ws.work + "/sub/new file.md";
        // Checked in both directions: a save must create the file, and leaving without one must
        // not.
        EXPECT_EQ(test::file_exists(path), c.created) << c.name;
        if (c.created) {
            EXPECT_EQ(test::hex(test::read_file(path)), test::hex(c.bytes)) << c.name;
        }
        EXPECT_TRUE(entries(ws.work) == std::vector<std::string>({"sub"})) << c.name;
        EXPECT_TRUE(entries(scratch_root(ws)).empty()) << c.name;
    }
}

TEST(TavEditFiles, ANewFilesMissingDirectoriesAreMadeByItsFirstSave) {
    struct Case {
        const char* name;
        std::string keys;
        bool created;
    };
    const Case cases[] = {
        {"saved", "F10 \"x\" F2 \"y\" F3", true},
        {"quit_unchanged", "F3", false},
        {"not_saved", "F10 \"x\" F3 \"n\"", false},
    };
    for (const Case& c : cases) {
        Workspace ws;
        RunResult r = edit(ws, "メモ/2027/買い物リスト.txt", c.keys);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(test::file_exists(ws.work + "/メモ"), c.created) << c.name;
        if (c.created) {
            EXPECT_EQ(test::read_file(ws.work + "/メモ/2027/買い物リスト.txt"), "x") << c.name;
        }
    }
}

TEST(TavEditFiles, ANewFileUnderAPlainFileOrAClosedDirectoryIsRefusedOrNotWritten) {
    Workspace ws;
    test::write_file(ws.work + "/plain", "a file\n");
    RunResult r = edit(ws, "plain/sub/doc.txt", save_and_quit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "tav-edit: plain/sub/doc.txt: cannot be read: Not a directory; the file was not "
              "opened\n");
    EXPECT_EQ(test::read_file(ws.work + "/plain"), "a file\n");

    // A directory the user may not write: the save says so and the text
    // stays unsaved (F3 asks again).
    fs::create_directory(ws.work + "/closed");
    fs::create_directories(scratch_root(ws));
    test::open_to_everyone(ws.dir.path());
    chmod((ws.work + "/closed").c_str(), 0555);
    test::Run run = ws.run({"closed/sub/doc.txt"}, "F10 \"x\" F2 \"y\" F3 \"n\"");
    run.binary = TAV_EDIT_BIN;
    run.env["TMPDIR"] = scratch_root(ws);
    run.unprivileged = true;
    r = test::run_tav(run);
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "tav-edit: the last save was not written: the directory " + ws.work +
                  "/closed/sub cannot be made: Permission denied\n");
    EXPECT_FALSE(test::file_exists(ws.work + "/closed/sub"));
}

TEST(TavEditFiles, TheUsersNameIsAnnounced) {
    struct Case {
        const char* name;
        std::string path;  // under work/メモ/
        bool exists;
        std::string shown;  // the status row
    };
    // In UTF-8 this is 124 bytes, a valid file name, but too long for the message on the status
    // row.
    std::string long_name = repeat("あ", 40) + ".txt";
    // The long name loses its beginning and keeps 28 kana and the extension. In Shift-JIS the row
    // is then 78 bytes: 4 for the brackets, 2 for the ellipsis, 60 for the name and 12 for the
    // words after it. A character with no Shift-JIS form is shown as a question mark.
    const Case cases[] = {
        {"existing", "買い物リスト.txt", true, "【買い物リスト.txt】を開きました"},
        {"new", "買い物リスト.txt", false, "【買い物リスト.txt】新規ファイルです"},
        {"long_name_keeps_its_end", long_name, true,
         "【…" + repeat("あ", 28) + ".txt】を開きました"},
        {"no_shift_jis_form", "memo😀.txt", true, "【memo?.txt】を開きました"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        fs::create_directory(ws.work + "/メモ");
        if (c.exists) test::write_file(ws.work + "/メモ/" + c.path, "text\n");
        // An absolute path is passed, yet the row must show the last part alone.
        RunResult r = edit(ws, ws.work + "/メモ/" + c.path, "");
        EXPECT_EQ(r.status, 2) << c.name;  // the script ran out
        test::Screen screen = test::read_screen(ws.screen_file());
        EXPECT_EQ(test::hex(test::row_text(screen, 11)), test::hex(sjis(c.shown))) << c.name;
        EXPECT_TRUE(entries(scratch_root(ws)).empty()) << c.name;
    }
}

// Spaces, kana and parentheses in both the directory and the file name must survive the way to the
// editor and back to the save.
TEST(TavEditFiles, LongNameWithSpacesAndKana) {
    Workspace ws;
    std::string dir = ws.work + "/メモ 2026";
    fs::create_directory(dir);
    std::string name = "買い物 リスト (週末) for the long weekend.txt";
    test::write_file(dir + "/" + name, "牛乳\nパン\n");
    RunResult r = edit(ws, "メモ 2026/" + name, "F10 Down End \" x2\" F2 \"y\" F3");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(dir + "/" + name), "牛乳\nパン x2\n");
    // The save must write to this very name and add no second file beside it.
    EXPECT_EQ(entries(dir), std::vector<std::string>({name}));
}

TEST(TavEditFiles, PermissionsAndLinkTargetAreKept) {
    Workspace ws;
    std::string real = ws.work + "/real.txt";
    test::write_file(real, "abc\n");
    chmod(real.c_str(), 0640);
    // The target is relative, so it is looked up from the link's own directory.
    fs::create_symlink("real.txt", ws.work + "/link.txt");
    RunResult r = edit(ws, "link.txt", "F10 \"x\" F2 \"y\" F3");
    EXPECT_EQ(r.status, 0) << r.err;
    // A save that put a new file in place of the path would turn the link into a regular file, and
    // real.txt would keep its old text.
    EXPECT_TRUE(fs::is_symlink(ws.work + "/link.txt"));
    EXPECT_EQ(test::read_file(real), "xabc\n");
    struct stat status;
    ASSERT_EQ(stat(real.c_str(), &status), 0);
    // The mask removes the file type bits and keeps the permission bits with set-user-ID,
    // set-group-ID and sticky.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A file with a second hard link stays one file with both names; run as
// root (the test gives the file to nobody then), a user's file stays the
// user's.
TEST(TavEditFiles, HardLinksAndTheOwnerAreKept) {
    Workspace ws;
    const std::string doc = ws.work + "/diary.txt";
    test::write_file(doc, "abc\n");
    chmod(doc.c_str(), 0600);
    ASSERT_EQ(link(doc.c_str(), (ws.work + "/other.txt").c_str()), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(doc.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(doc.c_str(), &before), 0);
    RunResult r = edit(ws, "diary.txt", "F10 \"x\" F2 \"y\" F3");
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat after {};
    ASSERT_EQ(stat(doc.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(test::read_file(ws.work + "/other.txt"), "xabc\n");
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    std::vector<std::string> names = entries(ws.work);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"diary.txt", "other.txt"}));  // no backup left
}

// The part before the dot has 13 characters, more than the eight that tav allows, although the
// file exists.
TEST(TavEditFiles, TheDosNameRuleStillHoldsForTav) {
    Workspace ws;
    test::write_file(ws.work + "/shopping-list.txt", "x\n");
    RunResult r = test::run_tav(ws.run({"shopping-list.txt"}, save_and_quit));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\nInvalid filename [shopping-list.txt]\n");
}

// ---- a save that cannot reach the file --------------------------------------------

TEST(TavEditFiles, ASaveThatCannotBeWrittenKeepsTheTextAndSaysSo) {
    Workspace ws;
    std::string path = ws.work + "/doc.txt";
    test::write_file(path, "abc\n");
    chmod(path.c_str(), 0444);  // no write bit: refused even to root

    // The status row says so, and quitting asks again.
    RunResult shown = edit(ws, "doc.txt", "F10 \"x\" F2 \"y\"");
    EXPECT_EQ(shown.status, 2);
    test::Screen screen = test::read_screen(ws.screen_file());
    EXPECT_EQ(test::hex(test::row_text(screen, 11)),
              test::hex(sjis("ファイルに書けません：テキストは保存されていません")));
    // The refused save must leave the text marked as changed. If it did not, F3 would quit at once
    // with another status instead of stopping at the question.
    RunResult asked = edit(ws, "doc.txt", "F10 \"x\" F2 \"y\" F3");
    EXPECT_EQ(asked.status, 2);
    screen = test::read_screen(ws.screen_file());
    EXPECT_EQ(test::hex(test::row_text(screen, 11)),
              test::hex(sjis("修正テキストを保存しますか？（y/n/Esc）")));

    // Quitting without saving keeps the copy and says where. (The runs
    // above left their text in a recovery copy, offered at each start.)
    for (const std::string& dir : entries(scratch_root(ws)))
        fs::remove_all(scratch_root(ws) + "/" + dir);
    // Together with the loop above this clears what the first two runs left, so that the counts of
    // one kept copy and one recovery copy below belong to the last run.
    fs::remove_all(ws.state_home());
    RunResult r = edit(ws, "doc.txt", "F10 \"x\" F2 \"y\" F3 \"n\"");
    // Status 4 reports that edited text was not written to the user's file.
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(test::read_file(path), "abc\n");
    std::vector<std::string> kept = entries(scratch_root(ws));
    // The copy's directory name is not known beforehand, so it is taken from the listing, which
    // must hold exactly one entry.
    ASSERT_EQ(kept.size(), 1u);
    std::string copy = scratch_root(ws) + "/" + kept[0] + "/DOC.TXT";
    // The kept copy is in the editor's working form, with CR LF, while the recovery copy below has
    // the file's own LF.
    EXPECT_EQ(test::read_file(copy), "xabc\r\n");
    // The recovery copy keeps it too, in the file's own form.
    std::vector<std::string> recovery = test::recovery_copies(ws);
    ASSERT_EQ(recovery.size(), 1u);
    EXPECT_EQ(test::recovery_copy_text(recovery[0]), "xabc\n");
    // Root is refused by the missing write bit alone; a user by the system,
    // whose reason is given.
    const std::string reason = geteuid() == 0 ? "" : ": Permission denied";
    EXPECT_EQ(r.err, "tav-edit: the last save was not written: " + path + " cannot be written" +
                         reason +
                         "\n"
                         "tav-edit: the edited text that was not saved is kept in " +
                         copy + " (Shift-JIS, CR LF)\n");
}

// A byte the editor takes from the keyboard but Shift-JIS has no character
// for (0xA0, which a keyboard layout may type for a no-break space) cannot
// go into a UTF-8 file; a Shift-JIS file takes it as it is.
TEST(TavEditFiles, ACodeWithoutUnicodeFormIsNotWrittenToAUtf8File) {
    struct Case {
        const char* name;
        std::string bytes;
        // 4 when the save could not be written, 0 when it was.
        int status;
        std::string after;
    };
    const Case cases[] = {
        {"utf8", "ab\n", 4, "ab\n"},
        {"shift_jis", sjis("漢\n"), 0, "\xA0" + sjis("漢\n")},
    };
    for (const Case& c : cases) {
        Workspace ws;
        std::string path = ws.work + "/doc.txt";
        test::write_file(path, c.bytes);
        // A0:00 sends the code itself rather than a character. In the UTF-8 case the final "n"
        // answers the question that F3 still asks; in the Shift-JIS case the save succeeded, so F3
        // quits before the "n" is read.
        RunResult r = edit(ws, "doc.txt", "F10 A0:00 F2 \"y\" F3 \"n\"");
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(test::hex(test::read_file(path)), test::hex(c.after)) << c.name;
        if (c.status == 4) {
            // Cuts out the first line with its line break, as the text after it is not part of
            // this check. Without a line break, find() gives npos, adding 1 wraps it to 0, and the
            // empty string fails the comparison.
            EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
                      "tav-edit: the last save was not written: the text has a code with no UTF-8 "
                      "form: 0xA0 at line 1, column 1\n")
                << c.name;
        }
    }
}

// The recovery copy of the user's file holds what a save would write
// there, in the file's own encoding and line ends, keyed by its own path;
// recovered, it is saved back in that form.
TEST(TavEditFiles, AnUnsavedTextIsRecoveredInTheFilesOwnForm) {
    Workspace ws;
    const std::string path = ws.work + "/メモ.txt";
    test::write_file(path, "日本 ｶﾅ\\~\nline 2\n");
    // The first Enter accepts the kana and the second breaks the line, so the typed word stands on
    // a line of its own above the old text. Nothing is saved before the script runs out.
    RunResult r = edit(ws, "メモ.txt", "\"nihongo\" Enter Enter");
    EXPECT_EQ(r.status, 2);
    const std::string unsaved = "にほんご\n日本 ｶﾅ\\~\nline 2\n";
    std::vector<std::string> copies = test::recovery_copies(ws);
    ASSERT_EQ(copies.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks that the copy's name
    // begins with the document's name and a hyphen.
    EXPECT_EQ(fs::path(copies[0]).filename().string().rfind("メモ.txt-", 0), 0u) << copies[0];
    EXPECT_EQ(test::recovery_copy_text(copies[0]), unsaved);
    // The path stands on a line of its own ahead of the text. It is the full path although the run
    // was given a relative name.
    EXPECT_NE(test::read_file(copies[0]).find("\npath: " + path + "\n"), std::string::npos);
    // Keeping a recovery copy must not touch the document itself.
    EXPECT_EQ(test::read_file(path), "日本 ｶﾅ\\~\nline 2\n");

    // The recovered text counts as changed, so F3 asks and "y" saves it.
    r = edit(ws, "メモ.txt", "F3 \"y\"", {{"TAV_RECOVERY", "recover"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(path), unsaved);
    // Once the text is in the document, the recovery copy has to be gone, or it would be offered
    // again at the next start.
    EXPECT_EQ(test::recovery_copies(ws).size(), 0u);
}

}  // namespace

namespace {

// Scratch directories that sessions killed outright left (their process is
// gone) are cleared by the next start; one that keeps a text that was not
// saved, and one of a session still running, stay.
TEST(TavEditFiles, TheNextStartClearsStaleScratchDirectories) {
    Workspace ws;
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string root = scratch_root(ws);
    const std::string stale = root + "/tav-edit-" + std::to_string(gone) + "-a1B2c3";
    const std::string kept = root + "/tav-edit-" + std::to_string(gone) + "-d4E5f6";
    const std::string running = root + "/tav-edit-" + std::to_string(getpid()) + "-g7H8i9";
    for (const std::string& dir : {stale, kept, running}) {
        fs::create_directories(dir);
        test::write_file(dir + "/DOC.TXT", "text");
    }
    test::write_file(kept + "/UNSAVED", ws.work + "/doc.txt\n");
    test::write_file(ws.work + "/doc.txt", "text\n");
    RunResult r = edit(ws, "doc.txt", "F3");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> left = entries(root);
    std::vector<std::string> expected = {fs::path(kept).filename(), fs::path(running).filename()};
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

}  // namespace
