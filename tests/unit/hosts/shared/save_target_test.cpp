// A save writes the file that was opened: the path's file noted at load, a
// save through begin_save writes it while the path still names it, and goes
// to the conflict copy (with the file's mode, never through a link) when
// another file, a planted link or a new file took its place.
#include "hosts/shared/save_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "hosts/shared/file_replacement.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

unsigned mode_of(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

// Saves `bytes` to `path` as noted in `target`; gives whether it went to
// the conflict copy, or "failed".
std::string save(const std::string& path, const hosts::SaveTarget& target,
                 const std::string& bytes) {
    hosts::FileReplacement r;
    bool to_conflict = false;
    if (!hosts::begin_save(path.c_str(), target, r, to_conflict)) return "failed";
    std::fwrite(bytes.data(), 1, bytes.size(), r.file);
    if (!hosts::finish_file_replacement(r)) return "failed";
    return to_conflict ? "conflict" : "file";
}

TEST(SaveTarget, ASaveGoesToTheFileOnlyWhileThePathNamesTheFileThatWasOpened) {
    struct Case {
        const char* what;
        bool file_at_load;
        std::function<void(const std::string& doc, const std::string& dir)> meanwhile;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing changed", true, [](auto&, auto&) {}, "file"},
        {"changed in place (same file)", true,
         [](const std::string& doc, auto&) { test::write_file(doc, "theirs"); }, "file"},
        {"another file renamed over it", true,
         [](const std::string& doc, const std::string& dir) {
             test::write_file(dir + "/other", "theirs");
             fs::rename(dir + "/other", doc);
         },
         "conflict"},
        {"a link planted in its place", true,
         [](const std::string& doc, const std::string& dir) {
             fs::remove(doc);
             fs::create_symlink(dir + "/victim", doc);
         },
         "conflict"},
        {"removed", true, [](const std::string& doc, auto&) { fs::remove(doc); }, "conflict"},
        {"still no file", false, [](auto&, auto&) {}, "file"},
        {"a file made where there was none", false,
         [](const std::string& doc, auto&) { test::write_file(doc, "theirs"); }, "conflict"},
        {"a link made where there was none", false,
         [](const std::string& doc, const std::string& dir) {
             fs::create_symlink(dir + "/victim", doc);
         },
         "conflict"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string doc = dir.file("NOTES.TXT");
        test::write_file(dir.file("victim"), "victim's own");
        if (c.file_at_load) test::write_file(doc, "old");
        const hosts::SaveTarget target = hosts::note_save_target(doc.c_str());
        c.meanwhile(doc, dir.path());
        EXPECT_EQ(save(doc, target, "edited"), c.expected) << c.what;
        EXPECT_EQ(test::read_file(dir.file("victim")), "victim's own") << c.what;
        if (std::string(c.expected) == "file") {
            EXPECT_EQ(test::read_file(doc), "edited") << c.what;
            EXPECT_FALSE(test::file_exists(doc + ".tav-conflict")) << c.what;
        } else {
            EXPECT_EQ(test::read_file(doc + ".tav-conflict"), "edited") << c.what;
        }
    }
}

TEST(SaveTarget, ALinkThatWasThereAtLoadIsFollowedAndKept) {
    test::TempDir dir;
    test::write_file(dir.file("real.txt"), "old");
    const std::string doc = dir.file("link.txt");
    fs::create_symlink("real.txt", doc);
    hosts::SaveTarget target = hosts::note_save_target(doc.c_str());
    EXPECT_EQ(save(doc, target, "edited"), "file");
    EXPECT_TRUE(fs::is_symlink(doc));
    EXPECT_EQ(test::read_file(dir.file("real.txt")), "edited");

    // The saved file is noted again (a new file took the old one's place),
    // then the link is pointed elsewhere: not the file that was saved.
    target = hosts::note_save_target(doc.c_str());
    test::write_file(dir.file("victim"), "victim's own");
    fs::remove(doc);
    fs::create_symlink("victim", doc);
    EXPECT_EQ(save(doc, target, "again"), "conflict");
    EXPECT_EQ(test::read_file(dir.file("victim")), "victim's own");
}

TEST(SaveTarget, TheConflictCopyTakesTheFilesModeAndNeverFollowsALink) {
    test::TempDir dir;
    const std::string doc = dir.file("diary.txt");
    test::write_file(doc, "old");
    chmod(doc.c_str(), 0600);
    const hosts::SaveTarget target = hosts::note_save_target(doc.c_str());
    test::write_file(dir.file("other"), "theirs");
    fs::rename(dir.file("other"), doc);
    // Someone points the conflict copy's name at a file of the user's.
    test::write_file(dir.file("victim"), "victim's own");
    fs::create_symlink(dir.file("victim"), doc + ".tav-conflict");
    const mode_t mask = umask(022);
    const std::string where = save(doc, target, "edited");
    umask(mask);
    EXPECT_EQ(where, "conflict");
    EXPECT_FALSE(fs::is_symlink(doc + ".tav-conflict"));
    EXPECT_EQ(test::read_file(doc + ".tav-conflict"), "edited");
    EXPECT_EQ(mode_of(doc + ".tav-conflict"), 0600u);
    EXPECT_EQ(test::read_file(dir.file("victim")), "victim's own");
    EXPECT_EQ(test::read_file(doc), "theirs");
}

}  // namespace
