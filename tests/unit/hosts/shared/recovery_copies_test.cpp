// Recovery copies as the platform keeps them: where they are and with what
// modes, the header and the exact text, damaged copies recognised, two
// documents of one name kept apart, the once-a-second writes, removal by a
// save of the document, the copy written by a dying process's signal
// handler, and a directory that cannot be made.
#include "hosts/shared/recovery_copies.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "support/run_tav.h"
#include "support/temp_dir.h"

namespace {

// A document's bytes as the system holds them: the text, then CR LF.
struct Document {
    std::array<std::uint8_t, 16384> bytes{};
    std::uint8_t* buffer = bytes.data();
    std::uint16_t length = 2;
    std::uint16_t modified = 0;

    void set(const std::string& text) {
        std::memcpy(bytes.data(), text.data(), text.size());
        bytes[text.size()] = 0x0D;
        bytes[text.size() + 1] = 0x0A;
        length = static_cast<std::uint16_t>(text.size() + 2);
        modified = 1;
    }
    hosts::RecoveryText view() {
        hosts::RecoveryText t;
        t.buffer = &buffer;
        t.length = &length;
        t.modified = &modified;
        return t;
    }
};

std::string copy_text(const hosts::RecoveryCopy& copy) {
    return std::string(reinterpret_cast<const char*>(copy.text), copy.length);
}

mode_t mode_of(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 ? (s.st_mode & 07777) : 0;
}

class Recovery : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string state = dir.file("state");
    std::string copies = state + "/tav/recovery";
    Document doc;

    void SetUp() override {
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        mkdir(dir.file("a").c_str(), 0755);
        mkdir(dir.file("b").c_str(), 0755);
    }
    void TearDown() override {
        hosts::stop_recovery();
        unsetenv("XDG_STATE_HOME");
    }
    void start(const std::string& document) {
        ASSERT_TRUE(hosts::open_recovery_directory());
        ASSERT_TRUE(hosts::start_recovery(document.c_str(), doc.view()));
    }
    std::string copy_path() { return hosts::find_recovery_copy().path; }
};

TEST_F(Recovery, KeepsTheExactTextWithAHeaderInAPrivateFile) {
    start(dir.file("a/MEMO.TXT"));
    EXPECT_EQ(hosts::find_recovery_copy().state, hosts::CopyState::none);
    const std::string text =
        "\x82\xC9\x82\xD9\x82\xF1\r\n\x00\x1A\xFF"
        "end";
    doc.set(std::string(text.data(), text.size()));
    hosts::save_recovery_copy();

    const hosts::RecoveryCopy& copy = hosts::find_recovery_copy();
    ASSERT_EQ(copy.state, hosts::CopyState::whole) << copy.problem;
    EXPECT_EQ(copy_text(copy), text);
    EXPECT_EQ(std::string(copy.document), dir.file("a/MEMO.TXT"));
    EXPECT_EQ(std::string(copy.path).rfind(copies + "/MEMO.TXT-", 0), 0u) << copy.path;
    EXPECT_EQ(mode_of(copies), 0700u);
    EXPECT_EQ(mode_of(copy.path), 0600u);
    std::string file = test::read_file(copy.path);
    EXPECT_EQ(file.rfind("TAV recovery copy\npath: " + dir.file("a/MEMO.TXT") +
                             "\nlength: " + std::to_string(text.size()) + "\nchecksum: ",
                         0),
              0u)
        << file;
    EXPECT_EQ(file.substr(file.size() - text.size()), text);

    // The same document named relatively is the same copy.
    std::string path = copy.path;
    ASSERT_EQ(chdir(dir.file("a").c_str()), 0);
    start("./MEMO.TXT");
    EXPECT_EQ(copy_path(), path);
    ASSERT_EQ(chdir("/"), 0);

    hosts::remove_recovery_copy();
    EXPECT_FALSE(test::file_exists(path));
}

TEST_F(Recovery, TwoDocumentsOfOneNameKeepTwoCopies) {
    start(dir.file("a/MEMO.TXT"));
    doc.set("first");
    hosts::save_recovery_copy();
    std::string first = copy_path();
    start(dir.file("b/MEMO.TXT"));
    EXPECT_EQ(hosts::find_recovery_copy().state, hosts::CopyState::none);
    doc.set("second");
    hosts::save_recovery_copy();
    EXPECT_NE(copy_path(), first);
    EXPECT_EQ(copy_text(hosts::find_recovery_copy()), "second");
    start(dir.file("a/MEMO.TXT"));
    EXPECT_EQ(copy_text(hosts::find_recovery_copy()), "first");
}

// Each row spoils a whole copy in one way; it is reported and left alone.
TEST_F(Recovery, ADamagedCopyIsRecognisedAndKept) {
    struct Case {
        const char* name;
        std::string (*spoil)(const std::string& whole);
        const char* problem;
    };
    const Case cases[] = {
        {"cut off", [](const std::string& s) { return s.substr(0, s.size() - 3); }, "shorter"},
        {"a byte of the text changed",
         [](const std::string& s) {
             std::string t = s;
             t[t.size() - 2] ^= 0x20;
             return t;
         },
         "checksum"},
        {"bytes added", [](const std::string& s) { return s + "x"; }, "longer"},
        {"cut inside the header", [](const std::string& s) { return s.substr(0, 30); }, "header"},
        {"not a copy", [](const std::string&) { return std::string("hello\n"); }, "begin"},
        {"empty", [](const std::string&) { return std::string(); }, "begin"},
    };
    start(dir.file("a/DOC.TXT"));
    for (const Case& c : cases) {
        doc.set("some text of the document");
        hosts::remove_recovery_copy();
        hosts::save_recovery_copy();
        std::string path = copy_path();
        std::string spoilt = c.spoil(test::read_file(path));
        test::write_file(path, spoilt);
        const hosts::RecoveryCopy& copy = hosts::find_recovery_copy();
        EXPECT_EQ(copy.state, hosts::CopyState::damaged) << c.name;
        EXPECT_NE(std::string(copy.problem).find(c.problem), std::string::npos)
            << c.name << ": " << copy.problem;
        EXPECT_EQ(test::read_file(path), spoilt) << c.name << ": the copy is kept as it was";
    }
}

TEST_F(Recovery, WritesWithinASecondOfAChangeAndAtMostOnceASecond) {
    start(dir.file("a/DOC.TXT"));
    // Keys that leave the text saved are no reason to write.
    hosts::keep_recovery_copy(true);
    EXPECT_EQ(hosts::recovery_wait_ms(), -1);

    doc.set("typed");
    hosts::keep_recovery_copy(true);
    int wait = hosts::recovery_wait_ms();
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 1000);
    EXPECT_EQ(hosts::find_recovery_copy().state, hosts::CopyState::none)
        << "no key waits on the disk";
    std::this_thread::sleep_for(std::chrono::milliseconds(wait + 20));
    EXPECT_EQ(hosts::recovery_wait_ms(), 0);
    // Due, but keys came: the write waits until the host comes back
    // without a key.
    hosts::keep_recovery_copy(true);
    EXPECT_EQ(hosts::find_recovery_copy().state, hosts::CopyState::none);
    hosts::keep_recovery_copy(false);
    EXPECT_EQ(copy_text(hosts::find_recovery_copy()), "typed");
    EXPECT_EQ(hosts::recovery_wait_ms(), -1);

    // A change right after a write waits for the second to pass.
    doc.set("typed more");
    hosts::keep_recovery_copy(true);
    EXPECT_GT(hosts::recovery_wait_ms(), 900);
    hosts::keep_recovery_copy(false);
    EXPECT_EQ(copy_text(hosts::find_recovery_copy()), "typed");

    // At the end of the process the copy is written at once.
    hosts::write_recovery_copy_now();
    EXPECT_EQ(copy_text(hosts::find_recovery_copy()), "typed more");
    // A saved text is not written over it.
    doc.set("saved");
    doc.modified = 0;
    hosts::write_recovery_copy_now();
    EXPECT_EQ(copy_text(hosts::find_recovery_copy()), "typed more");
}

// Undone back to the saved text, the copy this editor wrote goes at the
// next key; one found at the start and kept is left alone.
TEST_F(Recovery, TheTextBackAtItsFileRemovesTheCopyWrittenOfALaterOne) {
    start(dir.file("a/DOC.TXT"));
    doc.set("typed");
    hosts::save_recovery_copy();
    ASSERT_EQ(copy_text(hosts::find_recovery_copy()), "typed");
    doc.set("");
    doc.modified = 0;
    hosts::keep_recovery_copy(true);
    EXPECT_EQ(hosts::find_recovery_copy().state, hosts::CopyState::none);
    hosts::stop_recovery();

    // A copy left by an earlier editor, kept at the start: no key of an
    // unchanged text removes it.
    doc.set("earlier");
    start(dir.file("a/DOC.TXT"));
    hosts::save_recovery_copy();
    hosts::stop_recovery();
    start(dir.file("a/DOC.TXT"));
    ASSERT_EQ(copy_text(hosts::find_recovery_copy()), "earlier");
    hosts::adopt_recovery_copy();
    doc.modified = 0;
    hosts::keep_recovery_copy(true);
    EXPECT_EQ(copy_text(hosts::find_recovery_copy()), "earlier");
}

std::set<std::string> files_in(const std::string& directory) {
    std::set<std::string> names;
    if (DIR* d = opendir(directory.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

ino_t inode_of(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

// The copies of the key wait after the first go into a spare file, the copy
// before last, which is then swapped with the copy: two files serve every
// copy. A spare or a copy moved by hand is made again, and no spare stays
// once the copy goes.
TEST_F(Recovery, LaterCopiesAreWrittenOverASpareAndSwappedWithTheCopy) {
    start(dir.file("a/DOC.TXT"));
    std::array<ino_t, 4> inodes{};
    std::string path;
    for (std::size_t i = 0; i < inodes.size(); ++i) {
        // Longer and shorter in turn: the spare is cut to the new copy.
        doc.set(std::string(i % 2 == 0 ? 3000 : 10, static_cast<char>('a' + i)));
        ASSERT_TRUE(hosts::save_recovery_copy());
        const hosts::RecoveryCopy& copy = hosts::find_recovery_copy();
        ASSERT_EQ(copy.state, hosts::CopyState::whole) << i << ": " << copy.problem;
        EXPECT_EQ(copy_text(copy), std::string(i % 2 == 0 ? 3000 : 10, static_cast<char>('a' + i)));
        path = copy.path;
        inodes[i] = inode_of(path);
        EXPECT_EQ(mode_of(path), 0600u);
    }
    EXPECT_NE(inodes[0], inodes[1]);
    EXPECT_EQ(inodes[2], inodes[0]);
    EXPECT_EQ(inodes[3], inodes[1]);
    const std::string name = path.substr(copies.size() + 1);
    EXPECT_EQ(files_in(copies), (std::set<std::string>{name, name + ".new", name + ".lock"}));

    // The spare removed, then the copy replaced by another file: each next
    // copy is whole all the same, and the file put there is not written.
    ASSERT_EQ(unlink((path + ".new").c_str()), 0);
    doc.set("after the spare went");
    ASSERT_TRUE(hosts::save_recovery_copy());
    EXPECT_EQ(copy_text(hosts::find_recovery_copy()), "after the spare went");
    test::write_file(dir.file("other"), "someone else's file");
    ASSERT_EQ(rename(dir.file("other").c_str(), path.c_str()), 0);
    const ino_t theirs = inode_of(path);
    doc.set("after the copy was replaced");
    ASSERT_TRUE(hosts::save_recovery_copy());
    EXPECT_EQ(copy_text(hosts::find_recovery_copy()), "after the copy was replaced");
    EXPECT_NE(inode_of(path), theirs);
    doc.set("and once more");
    ASSERT_TRUE(hosts::save_recovery_copy());
    EXPECT_EQ(copy_text(hosts::find_recovery_copy()), "and once more");

    hosts::remove_recovery_copy();
    EXPECT_EQ(files_in(copies), (std::set<std::string>{name + ".lock"}));
    doc.set("again");
    ASSERT_TRUE(hosts::save_recovery_copy());
    ASSERT_TRUE(hosts::save_recovery_copy());
    doc.set("and again");
    ASSERT_TRUE(hosts::save_recovery_copy());
    hosts::end_recovery();
    EXPECT_EQ(files_in(copies), std::set<std::string>{});
}

TEST_F(Recovery, ASaveOfTheDocumentRemovesTheCopyAndOthersDoNot) {
    const std::string document = dir.file("a/DOC.TXT");
    test::write_file(document, "old");
    ASSERT_EQ(symlink(document.c_str(), dir.file("b/LINK.TXT").c_str()), 0);
    test::write_file(dir.file("b/DOC.TXT"), "other");
    start(document);
    doc.set("new");
    hosts::save_recovery_copy();
    hosts::recovery_file_replaced(dir.file("b/DOC.TXT").c_str());
    EXPECT_EQ(hosts::find_recovery_copy().state, hosts::CopyState::whole)
        << "another file was saved";
    // Saved through a link to it: the same file.
    hosts::recovery_file_replaced(dir.file("b/LINK.TXT").c_str());
    EXPECT_EQ(hosts::find_recovery_copy().state, hosts::CopyState::none);
    // A copy comes back with the next change, and a normal end removes it.
    hosts::save_recovery_copy();
    EXPECT_EQ(hosts::find_recovery_copy().state, hosts::CopyState::whole);
    hosts::end_recovery();
    EXPECT_EQ(hosts::find_recovery_copy().state, hosts::CopyState::none);
}

TEST_F(Recovery, TheSavedFormIsWhatTheCopyHolds) {
    hosts::RecoveryText view = doc.view();
    // A stand-in for a conversion: every CR LF becomes LF.
    view.encode = [](const std::uint8_t* text, std::size_t n, std::uint8_t* out, std::size_t size) {
        std::size_t k = 0;
        for (std::size_t i = 0; i < n && k < size; ++i)
            if (!(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')) out[k++] = text[i];
        return k;
    };
    ASSERT_TRUE(hosts::open_recovery_directory());
    ASSERT_TRUE(hosts::start_recovery(dir.file("a/U.TXT").c_str(), view));
    doc.set("one\r\ntwo");
    hosts::save_recovery_copy();
    EXPECT_EQ(copy_text(hosts::find_recovery_copy()), "one\ntwo");
}

// A process that dies of a signal writes its copy first, from the handler;
// the signal still ends it.
TEST_F(Recovery, ADyingProcessWritesItsCopyFromTheSignalHandler) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer takes a fault itself and ends with a status instead.
    const std::array signals = {SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
#else
    const std::array signals = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT};
#endif
    for (int sig : signals) {
        const std::string document = dir.file("a/S" + std::to_string(sig) + ".TXT");
        const std::string text = "unsaved " + std::to_string(sig);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (!hosts::open_recovery_directory() ||
                !hosts::start_recovery(document.c_str(), doc.view()))
                _exit(100);
            doc.set(text);
            if (sig == SIGSEGV) {
                volatile int* nowhere = nullptr;
                *nowhere = 1;
            }
            raise(sig);
            _exit(101);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig << ": status " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        start(document);
        EXPECT_EQ(copy_text(hosts::find_recovery_copy()), text) << "signal " << sig;
    }
}

// Two editors of one document: the first holds its copy; the second is
// told the first's process id, keeps no copy and cannot remove the first's,
// which comes back even when removed behind the first's back.
TEST_F(Recovery, ALiveCopyBelongsToItsEditor) {
    const std::string document = dir.file("a/SHARED.TXT");
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        char c = 0;
        if (!hosts::open_recovery_directory() ||
            !hosts::start_recovery(document.c_str(), doc.view()))
            _exit(100);
        doc.set("the first editor's text");
        if (!hosts::save_recovery_copy()) _exit(101);
        (void)!write(ready[1], "r", 1);
        (void)!read(done[0], &c, 1);  // the second has tried
        // Its copy was removed meanwhile: the end writes it again.
        hosts::write_recovery_copy_now();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_TRUE(hosts::open_recovery_directory());
    doc.set("the second editor's text");
    EXPECT_FALSE(hosts::start_recovery(document.c_str(), doc.view()));
    const hosts::RecoveryCopy& held = hosts::copy_in_use();
    EXPECT_EQ(held.state, hosts::CopyState::in_use);
    EXPECT_EQ(held.editor, static_cast<long>(first));
    const std::string path = held.path;
    hosts::remove_recovery_copy();
    hosts::write_recovery_copy_now();
    EXPECT_EQ(test::recovery_copy_text(path), "the first editor's text");
    ASSERT_EQ(unlink(path.c_str()), 0);  // removed by hand
    (void)!write(done[1], "d", 1);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(test::recovery_copy_text(path), "the first editor's text");
    // The first has gone: the document's copy is free to take.
    start(document);
    EXPECT_EQ(copy_text(hosts::find_recovery_copy()), "the first editor's text");
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

// An editor that was killed leaves its lock file, unlocked, with its
// process id: the next editor's id replaces it whole, whether the old one
// was longer, as long or shorter.
TEST_F(Recovery, AKilledEditorsLockFileSaysTheNextEditor) {
    const std::string document = dir.file("a/LEFT.TXT");
    start(document);
    const std::string lock = copy_path() + ".lock";
    const std::string own = std::to_string(getpid()) + "\n";
    EXPECT_EQ(test::read_file(lock), own);
    hosts::stop_recovery();
    for (const std::string& left : {std::string("12345678901234567890\n"),
                                    std::string(own.size() - 1, '9') + "\n", std::string("7\n")}) {
        test::write_file(lock, left);
        start(document);
        EXPECT_EQ(test::read_file(lock), own) << "left: " << left;
        hosts::stop_recovery();
    }
}

TEST_F(Recovery, ADirectoryThatCannotBeMadeIsSaidOnceAndNothingElseFails) {
    test::write_file(dir.file("file"), "");
    setenv("XDG_STATE_HOME", dir.file("file").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(hosts::open_recovery_directory());
    EXPECT_FALSE(hosts::start_recovery(dir.file("a/DOC.TXT").c_str(), doc.view()));
    doc.set("text");
    hosts::keep_recovery_copy(true);
    hosts::write_recovery_copy_now();
    hosts::end_recovery();
    EXPECT_FALSE(hosts::open_recovery_directory());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "tav: recovery copies cannot be kept in " + dir.file("file") +
                  "/tav/recovery: Not a directory; editing goes on without recovery copies\n");
}

}  // namespace
