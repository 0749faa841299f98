// Saving and learning on a disk that fails: a file system that is full
// (a tmpfs of one page, or ENOSPC injected into the save's writes), and a
// process killed at every system call of a save. Afterwards the document
// holds its old contents whole or its new contents whole, and the
// dictionary is as it was or as learning left it, never a mix. A save that
// fails keeps the editor and its text, says why, and F3 asks again.
// The injections need strace (the Debian package strace); without it
// those tests are skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/encoding.h"
#include "support/fixtures.h"
#include "support/run_tav.h"

namespace {

using test::RunResult;
using test::Workspace;

const std::string strace_binary = "/usr/bin/strace";

const std::string old_text = std::string(10000, 'o');  // three stdio buffers' worth
const std::string new_text = "x" + old_text;
const std::string save_keys = "F10 \"x\" F2 \"y\" F3";

std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != "DOC.TXT" && name != ".keys") names.push_back(name);
    }
    return names;
}

// The run under strace with these options; the editor's own arguments
// follow.
test::Run traced(const Workspace& ws, const std::vector<std::string>& options,
                 const std::string& keys) {
    test::Run run = ws.run({}, keys);
    run.binary = strace_binary;
    // LeakSanitizer cannot work under ptrace; the sanitizer build would
    // end every traced run with its complaint.
    run.env["ASAN_OPTIONS"] = "detect_leaks=0";
    run.args = {"-f", "-qq", "-s", "256"};
    run.args.insert(run.args.end(), options.begin(), options.end());
    run.args.push_back(TAV_BIN);
    run.args.push_back("DOC.TXT");
    return run;
}

#define NEED_STRACE()                                                          \
    if (access(strace_binary.c_str(), X_OK) != 0) GTEST_SKIP() << "no strace"; \
    static_cast<void>(0)

std::string last_line(const std::string& text) {
    std::size_t end = text.size();
    if (end > 0 && text[end - 1] == '\n') --end;
    const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1));
}

// A disk of one page: a tmpfs of 4 KiB mounted for the test (root only),
// holding the document's directory and, when it is to be full too, the
// directory of recovery copies. Unmounted when it goes.
struct SmallDisk {
    std::string root;
    bool mounted = false;
    explicit SmallDisk(const std::string& at) : root(at) {
        std::filesystem::create_directories(root);
        mounted = geteuid() == 0 && mount("tmpfs", root.c_str(), "tmpfs", 0, "size=4k") == 0;
    }
    ~SmallDisk() {
        if (mounted) umount2(root.c_str(), MNT_DETACH);
    }
};

struct FullDiskCase {
    const char* name;
    bool copy_has_room;           // the recovery copies are on another disk
    const char* keys_after_save;  // after F2 y
    int status;
    const char* status_row;  // UTF-8, when the editor is still there at the end
    const char* last_line;   // of standard error after "tav: DOC.TXT ", when the editor quit
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

const FullDiskCase full_disk_cases[] = {
    {"says_why_and_keeps_the_copy", true, "", 2,
     "ファイルに書けません（ディスクが一杯です）：写しを残しました", nullptr},
    {"says_when_the_copy_cannot_be_kept_either", false, "", 2,
     "ファイルに書けません（ディスクが一杯です）：写しも書けません", nullptr},
    {"quitting_asks_again", false, " F3", 2, "修正テキストを保存しますか？（y/n/Esc）", nullptr},
    {"saving_again_fails_again", true, " F3 \"y\"", 2,
     "ファイルに書けません（ディスクが一杯です）：写しを残しました", nullptr},
    {"quitting_says_where_the_text_is", true, " F3 \"y\" F3 \"n\"", 0, nullptr,
     "was not saved; its text is kept in "},
    {"quitting_says_the_text_is_nowhere", false, " F3 \"y\" F3 \"n\"", 0, nullptr,
     "was not saved; the changed text is kept nowhere"},
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, SaveKeepsTheEditorTheTextAndTheOldDocument) {
    const FullDiskCase& c = GetParam();
    for (bool existing : {true, false}) {
        Workspace ws;
        SmallDisk disk(ws.dir.file("disk"));
        if (!disk.mounted) GTEST_SKIP() << "no tmpfs can be mounted here";
        const std::string work = disk.root + "/work";
        std::filesystem::create_directories(work);
        // The old document takes the disk's one page; a new one grows past
        // it by pasting a line of 70 bytes.
        const std::string old_document(3000, 'o');
        std::string keys = "F10 \"x\" F2 \"y\"";
        if (existing) {
            test::write_file(work + "/DOC.TXT", old_document);
        } else {
            keys = "F10 \"" + std::string(70, 'n') + "\" Home C-c";
            for (int i = 0; i < 60; ++i) keys += " C-v";
            keys += " F2 \"y\"";
        }
        test::Run run = ws.run({"DOC.TXT"}, "");
        run.cwd = work;
        run.use_keys = false;
        run.env["TAV_KEYS"] = ws.dir.file("keys.txt");
        test::write_file(run.env["TAV_KEYS"], keys + c.keys_after_save);
        if (!c.copy_has_room) run.env["XDG_STATE_HOME"] = disk.root + "/state";
        RunResult r = test::run_tav(run);
        EXPECT_EQ(r.out, "") << existing;
        EXPECT_EQ(r.status, c.status) << existing << r.err;
        if (c.status_row != nullptr) {
            const std::string shown = test::row_text(test::read_screen(ws.screen_file()), 11);
            EXPECT_EQ(shown, test::sjis(c.status_row)) << existing << test::hex(shown);
        }
        const std::vector<std::string> copies = test::recovery_copies(ws);
        if (c.last_line != nullptr) {
            std::string expected = std::string("tav: DOC.TXT ") + c.last_line;
            if (c.copy_has_room && copies.size() == 1) expected += copies[0];
            EXPECT_EQ(last_line(r.err), expected) << r.err;
        }
        if (c.copy_has_room) {
            ASSERT_EQ(copies.size(), 1u) << existing;
            const std::string text = test::recovery_copy_text(copies[0]);
            // The typed line and its 60 pasted copies.
            EXPECT_TRUE(text == (existing ? "x" + old_document : std::string(61 * 70, 'n')))
                << existing << ": " << text.size() << " bytes";
        }
        if (existing) {
            EXPECT_TRUE(test::read_file(work + "/DOC.TXT") == old_document);
        } else {
            EXPECT_FALSE(test::file_exists(work + "/DOC.TXT"));
        }
        EXPECT_EQ(leftovers(work), std::vector<std::string>{}) << "temporary file left";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDisk, ::testing::ValuesIn(full_disk_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(FailingDisk, NoSpaceAtAnyWriteOfTheSaveKeepsTheOldDocumentAndTheTextInItsCopy) {
    NEED_STRACE();
    // Nothing is written before the save: write N is the save's N-th until
    // the save needs no more, and then the run saves. A failed save leaves
    // room for the recovery copy, which keeps the text; quitting without
    // saving then says where it is.
    int failed_writes = 0;
    for (int n = 1; n <= 10; ++n) {
        Workspace ws;
        test::write_file(ws.work + "/DOC.TXT", old_text);
        const std::string inject = "inject=write:error=ENOSPC:when=" + std::to_string(n);
        RunResult r =
            test::run_tav(traced(ws, {"-o", "/dev/null", "-e", inject}, save_keys + " \"n\""));
        EXPECT_EQ(r.status, 0) << n << r.err;
        EXPECT_EQ(r.out, "") << n;
        const std::string now = test::read_file(ws.work + "/DOC.TXT");
        if (r.err.find("was not saved") != std::string::npos) {
            ++failed_writes;
            EXPECT_TRUE(now == old_text) << "write " << n;
            const std::vector<std::string> copies = test::recovery_copies(ws);
            ASSERT_EQ(copies.size(), 1u) << n;
            EXPECT_TRUE(test::recovery_copy_text(copies[0]) == new_text) << n;
            EXPECT_EQ(last_line(r.err),
                      "tav: DOC.TXT was not saved; its text is kept in " + copies[0]);
        } else {
            EXPECT_EQ(r.err, "") << n;
            EXPECT_TRUE(now == new_text) << "write " << n;
            EXPECT_EQ(test::recovery_copies(ws), std::vector<std::string>{}) << n;
            break;
        }
        EXPECT_EQ(leftovers(ws.work), std::vector<std::string>{}) << n;
    }
    EXPECT_GE(failed_writes, 2) << "10001 bytes do not fit one 4096-byte buffer";
}

struct Call {
    std::string name;
    int occurrence;  // 1 for the first call of that name in the process
};

// The system calls from the save's first one (the temporary file's
// creation) to the end of the process, with their occurrence numbers.
std::vector<Call> calls_of_a_save(const Workspace& ws) {
    const std::string log = ws.dir.file("strace.log");
    RunResult r = test::run_tav(traced(ws, {"-o", log}, save_keys));
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(test::read_file(log));
    std::map<std::string, int> seen;
    std::vector<Call> calls;
    bool saving = false;
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t p = line.find_first_not_of("0123456789 ");
        if (p == std::string::npos || line.compare(p, 3, "---") == 0 ||
            line.compare(p, 3, "+++") == 0)
            continue;
        const std::size_t paren = line.find('(', p);
        if (paren == std::string::npos) continue;
        const std::string name = line.substr(p, paren - p);
        const int occurrence = ++seen[name];
        if (line.find(".tav-unfinished-save-") != std::string::npos) saving = true;
        if (saving) calls.push_back({name, occurrence});
    }
    return calls;
}

TEST(FailingDisk, KilledAtAnySystemCallOfTheSaveLeavesOldOrNewWhole) {
    NEED_STRACE();
    std::vector<Call> calls;
    {
        Workspace ws;
        test::write_file(ws.work + "/DOC.TXT", old_text);
        calls = calls_of_a_save(ws);
        ASSERT_EQ(test::read_file(ws.work + "/DOC.TXT"), new_text);
    }
    ASSERT_GE(calls.size(), 4u) << "create, write, sync, rename at least";
    int killed = 0;
    for (const Call& c : calls) {
        if (c.name == "exit_group") continue;
        Workspace ws;
        test::write_file(ws.work + "/DOC.TXT", old_text);
        const std::string inject =
            "inject=" + c.name + ":signal=SIGKILL:when=" + std::to_string(c.occurrence);
        RunResult r = test::run_tav(traced(ws, {"-o", "/dev/null", "-e", inject}, save_keys));
        const std::string where = c.name + " #" + std::to_string(c.occurrence);
        if (r.status == 128 + SIGKILL || r.status == SIGKILL + 128) ++killed;
        const std::string now = test::read_file(ws.work + "/DOC.TXT");
        EXPECT_TRUE(now == old_text || now == new_text)
            << "killed at " << where << ": the document holds " << now.size() << " bytes";
        // What a killed save leaves says what it is and whose it is.
        for (const std::string& name : leftovers(ws.work))
            EXPECT_EQ(name.rfind(".DOC.TXT.tav-unfinished-save-", 0), 0u)
                << "killed at " << where << " left " << name;
    }
    EXPECT_GE(killed, static_cast<int>(calls.size()) / 2) << "the kills did not land";
}

// ---- the dictionary ---------------------------------------------------------

const std::string kai = "\x82\xA9\x82\xA2";  // かい
const std::string shell = "\x8A\x4C";        // 貝
const std::string kou = "\x8D\x62";          // 甲

void install_learning_dictionary(const Workspace& ws) {
    std::string index, dictionary;
    test::make_dictionary({kai + " /" + shell + "/" + kou + "/"}, index, dictionary);
    test::write_file(ws.drive_c + "/dic/JISYO.IDX", index);
    test::write_file(ws.drive_c + "/dic/JISYO.DIC", dictionary);
}

TEST(FailingDisk, LearningThatCannotWriteLeavesTheDictionaryAsItWas) {
    NEED_STRACE();
    // The second candidate is committed, so learning rewrites the line; the
    // stream writes it when the process ends, after the one line that says
    // the document was not saved. That write fails.
    const std::string keys = "\"kai\" Space Space Enter F3 \"n\"";
    for (const char* error : {"EIO", "ENOSPC"}) {
        Workspace ws;
        install_learning_dictionary(ws);
        const std::string before = test::read_file(ws.drive_c + "/dic/JISYO.DIC");
        test::write_file(ws.work + "/DOC.TXT", "d");
        const std::string inject = std::string("inject=write:error=") + error + ":when=2";
        RunResult r = test::run_tav(traced(ws, {"-o", "/dev/null", "-e", inject}, keys));
        EXPECT_EQ(r.status, 0) << error << r.err;
        EXPECT_EQ(last_line(r.err), "tav: DOC.TXT was not saved; the changed text is kept nowhere");
        EXPECT_EQ(test::read_file(ws.drive_c + "/dic/JISYO.DIC"), before) << error;
        EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT"), "d");
    }
    // Without the failure the same keys rewrite the line in place.
    Workspace ws;
    install_learning_dictionary(ws);
    test::write_file(ws.work + "/DOC.TXT", "d");
    RunResult r = test::run_tav(ws.run({"DOC.TXT"}, keys));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::read_file(ws.drive_c + "/dic/JISYO.DIC"),
              kai + " /" + kou + "/" + shell + "/\n");
}

}  // namespace
