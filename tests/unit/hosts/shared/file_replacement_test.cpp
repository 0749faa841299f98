// The hosts' replacement of a file the emulated PC saves: the new contents
// beside the old file, renamed over it only when whole, the permission bits
// and a link kept; a failed or abandoned save leaves the old file whole and
// nothing behind.
#include "hosts/shared/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
        d = dir.path() + "/drive_d";
        fs::create_directories(d + "/DIC/Sub");
        fs::create_directories(d + "/font");
        test::write_file(d + "/DIC/JISYO.IDX", "idx");
        test::write_file(d + "/font/FONT.14", "font");
        test::write_file(d + "/DIC/Sub/Mixed.Txt", "m");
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
