// The hosts' replacement of a file the emulated PC saves: the new contents
// beside the old file, renamed over it only when whole, the permission bits
// and a link kept; a failed or abandoned save leaves the old file whole and
// nothing behind.
#include "hosts/shared/file_replacement.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "hosts/shared/host_files.h"
#include "platform/host_link.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::ScopedCwd;
using test::ScopedEnv;

class FileReplacement : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string d;  // root of drive D:
    void SetUp() override {
        d = test::make_small_drive(dir.path());
        hosts::attach_host_files();
    }
    void TearDown() override { pc::attach_host({}); }
};

// The path of the one unfinished save in `directory`, "" when there is none.
std::string unfinished_save_in(const std::string& directory) {
    std::string found;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().find(".tav-unfinished-save-") != std::string::npos)
            found = entry.path().string();
    return found;
}

unsigned mode_of(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

int entries_in(const std::string& directory) {
    int n = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator(directory)) ++n;
    return n;
}

bool replace_with(const char* dos_path, const std::string& bytes) {
    pc::Replacement r;
    if (!pc::begin_replacement(dos_path, r)) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), r.file);
    return pc::finish_replacement(r);
}

TEST_F(FileReplacement, ReplacementKeepsTheNameAndThePermissionBits) {
    ScopedEnv drive("TAV_DRIVE_D", d.c_str());
    std::string doc = d + "/DIC/Sub/Mixed.Txt";
    chmod(doc.c_str(), 0640);
    ASSERT_TRUE(replace_with("D:\\dic\\sub\\mixed.txt", "new contents"));
    EXPECT_EQ(test::read_file(doc), "new contents");
    EXPECT_EQ(mode_of(doc), 0640u);
    EXPECT_EQ(entries_in(d + "/DIC/Sub"), 1);  // no temporary file left, no second name
}

TEST_F(FileReplacement, ReplacementCreatesANewFileWithTheUsualMode) {
    ScopedCwd cwd(d);
    mode_t mask = umask(022);
    bool ok = replace_with("DIC\\Sub\\NEW.TXT", "x");
    umask(mask);
    ASSERT_TRUE(ok);
    EXPECT_EQ(test::read_file(d + "/DIC/Sub/NEW.TXT"), "x");
    EXPECT_EQ(mode_of(d + "/DIC/Sub/NEW.TXT"), 0644u);
}

TEST_F(FileReplacement, ReplacementOfABareNameWorksInTheCurrentDirectory) {
    ScopedCwd cwd(d + "/font");
    ASSERT_TRUE(replace_with("FONT.14", "changed"));
    EXPECT_EQ(test::read_file(d + "/font/FONT.14"), "changed");
    EXPECT_EQ(entries_in(d + "/font"), 1);
}

TEST_F(FileReplacement, FailedFinishLeavesTheOldFileWhole) {
    ScopedEnv drive("TAV_DRIVE_D", d.c_str());
    pc::Replacement r;
    ASSERT_TRUE(pc::begin_replacement("D:\\font\\font.14", r));
    const std::string temp = unfinished_save_in(d + "/font");
    EXPECT_NE(temp, "");
    std::fputs("half-written", r.file);
    // The descriptor goes away under the stream, so that its buffered
    // contents can no longer reach the disk.
    close(fileno(r.file));
    EXPECT_FALSE(pc::finish_replacement(r));
    EXPECT_EQ(test::read_file(d + "/font/FONT.14"), "font");
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(entries_in(d + "/font"), 1);
}

TEST_F(FileReplacement, AbandonedReplacementLeavesNothingBehind) {
    ScopedEnv drive("TAV_DRIVE_D", d.c_str());
    pc::Replacement r;
    ASSERT_TRUE(pc::begin_replacement("D:\\font\\font.14", r));
    std::fputs("never", r.file);
    pc::abandon_replacement(r);
    EXPECT_EQ(test::read_file(d + "/font/FONT.14"), "font");
    EXPECT_EQ(entries_in(d + "/font"), 1);
}

TEST_F(FileReplacement, ReplacementRefusesWhatCannotBeWritten) {
    ScopedEnv drive("TAV_DRIVE_D", d.c_str());
    std::string read_only = d + "/font/FONT.14";
    chmod(read_only.c_str(), 0444);
    const char* refused[] = {
        "D:\\font\\font.14",   // read-only, even for a user the host lets write it
        "D:\\dic",             // a directory
        "D:\\nodir\\new.txt",  // a directory that is not there
        "Q:\\new.txt",         // a drive without a directory
    };
    for (const char* path : refused) {
        pc::Replacement r;
        EXPECT_FALSE(pc::begin_replacement(path, r)) << path;
        EXPECT_EQ(r.file, nullptr) << path;
    }
    EXPECT_EQ(test::read_file(read_only), "font");
    EXPECT_EQ(entries_in(d + "/font"), 1);
    EXPECT_EQ(entries_in(d + "/DIC"), 2);
}

TEST_F(FileReplacement, ReplacementThroughALinkKeepsTheLink) {
    ScopedCwd cwd(d);
    fs::create_symlink("font/FONT.14", d + "/link.14");
    ASSERT_TRUE(replace_with("link.14", "via link"));
    EXPECT_TRUE(fs::is_symlink(d + "/link.14"));
    EXPECT_EQ(test::read_file(d + "/font/FONT.14"), "via link");
}

}  // namespace

// ---- links, owners, leftovers ----------------------------------------------------------

namespace {

struct stat status_of(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status;
}

bool replace_host_file(const std::string& path, const std::string& bytes) {
    hosts::FileReplacement r;
    if (!hosts::begin_file_replacement(path.c_str(), r, true)) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), r.file);
    return hosts::finish_file_replacement(r);
}

TEST_F(FileReplacement, AFileWithOtherHardLinksIsWrittenInPlaceAndNothingIsLeft) {
    const std::string doc = d + "/DIC/Sub/Mixed.Txt";
    const std::string other = d + "/other-name";
    ASSERT_EQ(link(doc.c_str(), other.c_str()), 0);
    chmod(doc.c_str(), 0640);
    const ino_t inode = status_of(doc).st_ino;
    ASSERT_TRUE(replace_host_file(doc, "both names"));
    EXPECT_EQ(status_of(doc).st_ino, inode);
    EXPECT_EQ(status_of(doc).st_nlink, 2u);
    EXPECT_EQ(test::read_file(other), "both names");
    EXPECT_EQ(status_of(doc).st_mode & 07777, 0640u);
    EXPECT_EQ(entries_in(d + "/DIC/Sub"), 1);  // no backup, no temporary file
}

TEST_F(FileReplacement, RunAsRootASaveKeepsTheFilesOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const std::string doc = d + "/DIC/Sub/Mixed.Txt";
    ASSERT_EQ(chown(doc.c_str(), 65534, 65534), 0);
    chmod(doc.c_str(), 0600);
    ASSERT_TRUE(replace_host_file(doc, "still theirs"));
    EXPECT_EQ(test::read_file(doc), "still theirs");
    EXPECT_EQ(status_of(doc).st_uid, 65534u);
    EXPECT_EQ(status_of(doc).st_gid, 65534u);
    EXPECT_EQ(status_of(doc).st_mode & 07777, 0600u);
    EXPECT_EQ(entries_in(d + "/DIC/Sub"), 1);
}

// A signal that ends the process arrives in the middle of a save: the save
// is finished first (its temporary file renamed), then the signal ends the
// process, which leaves no unfinished save behind.
TEST_F(FileReplacement, AnEndingSignalDuringASaveWaitsUntilTheSaveIsDone) {
    const std::string doc = d + "/font/FONT.14";
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(sig, SIG_DFL);
            hosts::FileReplacement r;
            if (!hosts::begin_file_replacement(doc.c_str(), r, true)) _exit(10);
            std::fputs("half", r.file);
            kill(getpid(), sig);
            std::fputs(" and whole", r.file);
            hosts::finish_file_replacement(r);
            _exit(11);  // not reached: the held signal ends the process
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
        EXPECT_EQ(test::read_file(doc), "half and whole") << sig;
        EXPECT_EQ(entries_in(d + "/font"), 1) << sig;
    }
}

// Unfinished saves of the document left by runs killed outright go at the
// next start; one of a run still saving, and those of other documents, stay.
TEST_F(FileReplacement, TheNextStartRemovesUnfinishedSavesOfDeadRuns) {
    const std::string dic = d + "/DIC";
    // A process id that is surely not running: a child that has ended.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string dead =
        dic + "/.JISYO.IDX.tav-unfinished-save-" + std::to_string(gone) + "-a1B2c3";
    const std::string older = dic + "/.JISYO.IDX.tav-unfinished-save-x1Y2z3";
    const std::string live =
        dic + "/.JISYO.IDX.tav-unfinished-save-" + std::to_string(getpid()) + "-d4E5f6";
    const std::string other = dic + "/.OTHER.TXT.tav-unfinished-save-x1Y2z3";
    for (const std::string& path : {dead, older, live, other}) test::write_file(path, "part");
    hosts::clear_unfinished_saves((dic + "/JISYO.IDX").c_str());
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(older));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(test::read_file(dic + "/JISYO.IDX"), "idx");
}

TEST_F(FileReplacement, AnotherUsersUnfinishedSaveIsSaidAndKept) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user's";
    const std::string theirs = d + "/DIC/.JISYO.IDX.tav-unfinished-save-x1Y2z3";
    test::write_file(theirs, "part");
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    testing::internal::CaptureStderr();
    hosts::clear_unfinished_saves((d + "/DIC/JISYO.IDX").c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(theirs));
    EXPECT_EQ(said,
              "tav: " + theirs + " is an unfinished save that another user left; it is kept\n");
}

}  // namespace
