// Saving and learning on a disk that fails: a file system that is full
// (a file-size limit, or ENOSPC injected into the save's writes), and a
// process killed at every system call of a save. Afterwards the document
// holds its old contents whole or its new contents whole, and the
// dictionary is as it was or as learning left it, never a mix.
// The injections need strace (the Debian package strace); without it
// those tests are skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

TEST(FailingDisk, SaveOntoAFullFileSystemKeepsTheOldDocument) {
    // RLIMIT_FSIZE passes to the editor through fork and exec, and so does
    // an ignored SIGXFSZ: a write past the limit then fails with EFBIG, as
    // a full disk fails with ENOSPC.
    for (bool existing : {true, false}) {
        Workspace ws;
        // A new document grows past the limit by pasting a line of 70 bytes.
        std::string keys = save_keys;
        if (existing) {
            test::write_file(ws.work + "/DOC.TXT", old_text);
        } else {
            keys = "F10 \"" + std::string(70, 'n') + "\" Home C-c";
            for (int i = 0; i < 40; ++i) keys += " C-v";
            keys += " F2 \"y\" F3";
        }
        struct rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct sigaction ignore {
        }, previous{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &previous);
        struct rlimit limited = saved;
        limited.rlim_cur = 2048;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        RunResult r = test::run_tav(ws.run({"DOC.TXT"}, keys));
        setrlimit(RLIMIT_FSIZE, &saved);
        sigaction(SIGXFSZ, &previous, nullptr);

        EXPECT_EQ(r.out, "File Write Error !\n") << existing;
        EXPECT_EQ(r.status, 0) << existing;
        if (existing) {
            EXPECT_TRUE(test::read_file(ws.work + "/DOC.TXT") == old_text);
        } else {
            EXPECT_FALSE(test::file_exists(ws.work + "/DOC.TXT"));
        }
        EXPECT_EQ(leftovers(ws.work), std::vector<std::string>{}) << "temporary file left";
    }
}

TEST(FailingDisk, NoSpaceAtAnyWriteOfTheSaveKeepsTheOldDocument) {
    NEED_STRACE();
    // Nothing is written before the save: write N is the save's N-th until
    // the save needs no more, and then the run saves.
    int failed_writes = 0;
    for (int n = 1; n <= 10; ++n) {
        Workspace ws;
        test::write_file(ws.work + "/DOC.TXT", old_text);
        const std::string inject = "inject=write:error=ENOSPC:when=" + std::to_string(n);
        RunResult r = test::run_tav(traced(ws, {"-o", "/dev/null", "-e", inject}, save_keys));
        EXPECT_EQ(r.status, 0) << n << r.err;
        const std::string now = test::read_file(ws.work + "/DOC.TXT");
        if (r.out == "File Write Error !\n") {
            ++failed_writes;
            EXPECT_TRUE(now == old_text) << "write " << n;
        } else {
            EXPECT_EQ(r.out, "") << n;
            EXPECT_TRUE(now == new_text) << "write " << n;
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
    // stream writes it when the process ends (nothing else is written: the
    // document is not saved). That write fails.
    const std::string keys = "\"kai\" Space Space Enter F3 \"n\"";
    for (const char* error : {"EIO", "ENOSPC"}) {
        Workspace ws;
        install_learning_dictionary(ws);
        const std::string before = test::read_file(ws.drive_c + "/dic/JISYO.DIC");
        test::write_file(ws.work + "/DOC.TXT", "d");
        const std::string inject = std::string("inject=write:error=") + error + ":when=1";
        RunResult r = test::run_tav(traced(ws, {"-o", "/dev/null", "-e", inject}, keys));
        EXPECT_EQ(r.status, 0) << error << r.err;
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
