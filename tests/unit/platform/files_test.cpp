// DOS file services on host files: DOS paths translated case by case under
// the drive directories, host paths, directories that never open as files,
// and replacing a file without a host.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos_files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::ScopedCwd;
using test::ScopedEnv;

// The text "(none)" stands for a refused translation, so a table can list refusals beside real
// paths. With `creating` set, a last part that does not exist yet is accepted as written, while a
// missing directory before it is still refused.
std::string translated(const char* dos_path, bool creating = false) {
    char host[pc::host_path_size];
    if (!pc::translate_path(dos_path, host, sizeof host, creating)) return "(none)";
    return host;
}

class DosFiles : public ::testing::Test {
  protected:
    // Each test runs in its own fixture object and SetUp builds a fresh drive there, so tests may
    // freely write, remove or chmod its files.
    test::TempDir dir;
    std::string d;  // root of drive D:
    void SetUp() override { d = test::make_small_drive(dir.path()); }
};

TEST_F(DosFiles, DrivePathsMatchEveryPartWithoutRegardToCase) {
    ScopedEnv drive("TAV_DRIVE_D", d.c_str());
    const struct {
        const char* dos;
        bool creating;
        std::string host;
    } cases[] = {
        {"D:\\dic\\jisyo.idx", false, d + "/DIC/JISYO.IDX"},
        {"d:\\DIC\\Jisyo.Idx", false, d + "/DIC/JISYO.IDX"},
        {"D:\\FONT\\font.14", false, d + "/font/FONT.14"},
        {"D:\\dic\\sub\\MIXED.TXT", false, d + "/DIC/Sub/Mixed.Txt"},
        {"D:\\dic\\.\\sub\\..\\jisyo.idx", false, d + "/DIC/JISYO.IDX"},
        {"D:\\..\\..\\dic\\jisyo.idx", false, d + "/DIC/JISYO.IDX"},  // no way above the root
        {"D:\\dic", false, d + "/DIC"},
        {"D:\\", false, d},
        {"D:\\dic\\missing.txt", false, "(none)"},
        {"D:\\nodir\\jisyo.idx", false, "(none)"},
        // Created files keep the name as written; an existing one is found.
        {"D:\\dic\\New.Doc", true, d + "/DIC/New.Doc"},
        {"D:\\dic\\jisyo.idx", true, d + "/DIC/JISYO.IDX"},
        {"D:\\nodir\\New.Doc", true, "(none)"},
    };
    // The dotted path shows the walk: "." stays in DIC, sub is found as Sub, ".." steps back to
    // DIC, and the result holds none of the dots.
    for (const auto& c : cases) EXPECT_EQ(translated(c.dos, c.creating), c.host) << c.dos;
}

TEST_F(DosFiles, ExactSpellingWinsOverOtherCases) {
    ScopedEnv drive("TAV_DRIVE_D", d.c_str());
    // Two names that differ only in case need a host file system that tells them apart; on one
    // that does not, the second write would land in the first file.
    test::write_file(d + "/a.txt", "lower");
    test::write_file(d + "/A.TXT", "upper");
    EXPECT_EQ(translated("D:\\a.txt"), d + "/a.txt");
    EXPECT_EQ(translated("D:\\A.TXT"), d + "/A.TXT");
}

TEST_F(DosFiles, DriveWithoutADirectoryOpensNothing) {
    // Three ways to have no drive: E has no setting, F names a path that does not exist, and G
    // names a plain file where a directory is needed.
    ScopedEnv unset("TAV_DRIVE_E", nullptr);
    ScopedEnv missing("TAV_DRIVE_F", (dir.path() + "/nothing").c_str());
    ScopedEnv file("TAV_DRIVE_G", (d + "/font/FONT.14").c_str());
    for (const char* path : {"E:\\x", "F:\\x", "G:\\x", "E:\\"}) {
        // Translating with `creating` on rules out the missing file as the cause of the refusal:
        // only the drive itself can be at fault.
        EXPECT_EQ(translated(path, true), "(none)") << path;
        EXPECT_EQ(pc::dos_open(path, "wb"), nullptr) << path;
        EXPECT_FALSE(pc::dos_exists(path)) << path;
    }
}

TEST_F(DosFiles, DriveCDefaultsToTheDataDirectory) {
    ScopedEnv unset("TAV_DRIVE_C", nullptr);
    // This test program lies in the build tree, which it finds from there.
    ASSERT_EQ(std::string(pc::default_drive_c()), TAV_DRIVE_C);
    EXPECT_EQ(translated("C:\\"), pc::default_drive_c());
    // This second setting of the same variable is undone before the first, since C++ destroys
    // locals in reverse order.
    ScopedEnv set("TAV_DRIVE_C", d.c_str());
    EXPECT_EQ(translated("c:\\font\\font.14"), d + "/font/FONT.14");
}

TEST_F(DosFiles, HostPathsTakeBothSeparatorsAndKeepTheirCase) {
    // Paths without a drive letter are relative to the host's current directory, so the opens
    // below find their file only from the root of the small drive.
    ScopedCwd cwd(d);
    const struct {
        const char* path;
        const char* host;
    } cases[] = {
        {"dic\\jisyo.idx", "dic/jisyo.idx"},
        {"DIC\\Sub/Mixed.Txt", "DIC/Sub/Mixed.Txt"},
        {"/abs\\path", "/abs/path"},
        {"plain.txt", "plain.txt"},
    };
    // Only the separators change. "dic/jisyo.idx" comes out in lower case although the drive holds
    // DIC/JISYO.IDX, because no directory is searched for a host path.
    for (const auto& c : cases) EXPECT_EQ(translated(c.path), c.host) << c.path;
    std::FILE* f = pc::dos_open("DIC\\Sub\\Mixed.Txt", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'm');
    std::fclose(f);
    EXPECT_EQ(pc::dos_open("dic\\sub\\mixed.txt", "rb"), nullptr);
}

TEST_F(DosFiles, DirectoriesExistButNeverOpen) {
    ScopedEnv drive("TAV_DRIVE_D", d.c_str());
    ScopedCwd cwd(d);
    for (const char* path : {"D:\\dic", "D:\\", "DIC", "DIC\\Sub\\"}) {
        EXPECT_TRUE(pc::dos_exists(path)) << path;
        // On Linux, fopen can succeed on a directory in a read-only mode, so "r" and "rb" are the
        // modes that need a check beyond what fopen gives.
        for (const char* mode : {"r", "rb", "rb+"}) {
            std::FILE* f = pc::dos_open(path, mode);
            EXPECT_EQ(f, nullptr) << path << " " << mode;
            if (f) std::fclose(f);
        }
    }
    EXPECT_TRUE(pc::dos_exists("D:\\font\\font.14"));
    EXPECT_FALSE(pc::dos_exists("D:\\font\\font.15"));
}

TEST_F(DosFiles, OpenForUpdateWritesTheExistingFile) {
    ScopedEnv drive("TAV_DRIVE_D", d.c_str());
    // "rb+" neither creates nor truncates, so one byte written at the start leaves the rest in
    // place and the file reads "Idx".
    std::FILE* f = pc::dos_open("D:\\dic\\jisyo.idx", "rb+");
    ASSERT_NE(f, nullptr);
    std::fputc('I', f);
    std::fclose(f);
    EXPECT_EQ(test::read_file(d + "/DIC/JISYO.IDX"), "Idx");
    f = pc::dos_open("D:\\dic\\Created.Txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(d + "/DIC/Created.Txt"));
    // The file was created as Created.Txt and is removed under another case, so removal searches
    // the directory as opening does. The second removal finds nothing and returns nonzero.
    EXPECT_EQ(pc::dos_remove("D:\\DIC\\CREATED.TXT"), 0);
    EXPECT_FALSE(fs::exists(d + "/DIC/Created.Txt"));
    EXPECT_NE(pc::dos_remove("D:\\DIC\\CREATED.TXT"), 0);
}

TEST(ProgramPath, FromTavProgramOrTheDefault) {
    {
        // The inner block ends this setting before the next one starts, so the two do not overlap.
        ScopedEnv unset("TAV_PROGRAM", nullptr);
        EXPECT_STREQ(pc::program_path(), "C:\\TAV.EXE");
    }
    ScopedEnv set("TAV_PROGRAM", "A:\\BIN\\TAV.EXE");
    EXPECT_STREQ(pc::program_path(), "A:\\BIN\\TAV.EXE");
}

// ---- replacement --------------------------------------------------------------------

// Without a host's way of replacing files, a save writes over the file as
// DOS does; what cannot be written is refused all the same. (The hosts'
// safe replacement has its own tests.)
TEST_F(DosFiles, ReplacementWithoutAHostWritesOverTheFile) {
    ScopedEnv drive("TAV_DRIVE_D", d.c_str());
    pc::Replacement r;
    // ASSERT stops the test here on failure, since the fputs below must not be given a null
    // stream.
    ASSERT_TRUE(pc::begin_replacement("D:\\dic\\sub\\mixed.txt", r));
    std::fputs("new contents", r.file);
    EXPECT_TRUE(pc::finish_replacement(r));
    EXPECT_EQ(test::read_file(d + "/DIC/Sub/Mixed.Txt"), "new contents");

    chmod((d + "/font/FONT.14").c_str(), 0444);
    // Four reasons to refuse: a read-only file, a directory, a missing parent directory, and a
    // drive for which this test sets no directory.
    for (const char* path : {"D:\\font\\font.14", "D:\\dic", "D:\\nodir\\new.txt", "Q:\\new.txt"}) {
        pc::Replacement refused;
        EXPECT_FALSE(pc::begin_replacement(path, refused)) << path;
        EXPECT_EQ(refused.file, nullptr) << path;
    }
    // A refusal has to come before anything is truncated; otherwise the old contents would be lost
    // although nothing was saved.
    EXPECT_EQ(test::read_file(d + "/font/FONT.14"), "font");
}

}  // namespace
