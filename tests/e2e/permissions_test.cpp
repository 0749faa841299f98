// Files the user may not write or read, met as an ordinary user meets them:
// the editor runs as "nobody" when the suite runs as root, since root may
// write a read-only file. Each refusal gives its message and status (a
// save that cannot be written says why on the status row and the editor
// goes on), and leaves the refused file and the document's directory as
// they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/encoding.h"
#include "support/fixtures.h"
#include "support/run_tav.h"

namespace {

using test::RunResult;
using test::Workspace;

struct PermissionCase {
    const char* name;
    const char* refused;  // under the workspace: the file or directory made inaccessible
    unsigned mode;        // its mode for the run
    const char* document;
    const char* keys;
    const char* out;
    int status;
    const char* status_row = nullptr;  // UTF-8: what the status row shows at the end, if looked at
};

void PrintTo(const PermissionCase& c, std::ostream* os) {
    *os << c.name;
}

// The document directory holds DOC.TXT ("old") in every case.
const PermissionCase permission_cases[] = {
    {"read_only_document_is_not_saved", "work/DOC.TXT", 0444, "DOC.TXT", "F10 \"x\" F2 \"y\"", "",
     2, "ファイルを作れません（書き込みが許されていません）：写しを残しました"},
    {"read_only_directory_takes_no_new_file", "work", 0555, "NEW.TXT", "F10 \"x\" F2 \"y\"", "", 2,
     "ファイルを作れません（書き込みが許されていません）：写しを残しました"},
    {"read_only_directory_keeps_the_document", "work", 0555, "DOC.TXT", "F10 \"x\" F2 \"y\"", "", 2,
     "ファイルを作れません（書き込みが許されていません）：写しを残しました"},
    {"read_only_dictionary_cannot_be_opened_for_update", "drive_c/dic/JISYO.DIC", 0444, "A.TXT", "",
     "ERROR --- cannot open JISYO.DIC !!\n", 255},
    {"unreadable_font", "drive_c/font/FONT.14", 0, "NEW.TXT", "F3",
     "ERROR --- cannot open FONT.14 !!\n", 255},
    {"unreadable_index", "drive_c/dic/JISYO.IDX", 0, "NEW.TXT", "F3",
     "ERROR --- cannot open JISYO.IDX !!\n", 255},
};

std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

class Permissions : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(Permissions, RefusesWithItsMessageAndChangesNothing) {
    const PermissionCase& c = GetParam();
    Workspace ws;
    test::write_file(ws.work + "/DOC.TXT", "old");
    // The key script lies outside the document's directory, which may be
    // the one made read-only.
    test::Run run = ws.run({c.document}, "");
    run.use_keys = false;
    run.env["TAV_KEYS"] = ws.dir.file("keys.txt");
    run.unprivileged = true;
    test::write_file(run.env["TAV_KEYS"], c.keys);
    test::open_to_everyone(ws.dir.path());
    const std::string refused = ws.dir.file(c.refused);
    struct stat before {};
    ASSERT_EQ(stat(refused.c_str(), &before), 0);
    const bool refused_is_file = S_ISREG(before.st_mode);
    const std::string bytes_before = refused_is_file ? test::read_file(refused) : "";
    const std::set<std::string> work_before = names_in(ws.work);

    ASSERT_EQ(chmod(refused.c_str(), static_cast<mode_t>(c.mode)), 0);
    RunResult r = test::run_tav(run);
    // Readable again, also when the suite does not run as root.
    ASSERT_EQ(chmod(refused.c_str(), before.st_mode & 07777), 0);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (refused_is_file) {
        EXPECT_EQ(test::read_file(refused), bytes_before);
    }
    EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT"), "old");
    EXPECT_EQ(names_in(ws.work), work_before) << "a file was made or removed beside the document";
    if (c.status_row != nullptr) {
        const std::string shown = test::row_text(test::read_screen(ws.screen_file()), 11);
        EXPECT_EQ(shown, test::sjis(c.status_row)) << test::hex(shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Permissions, ::testing::ValuesIn(permission_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
