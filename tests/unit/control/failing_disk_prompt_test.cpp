// The disk changing under the editor while it waits at the save prompt:
// the document's directory removed, replaced by a file, the document
// replaced by a directory or removed. The editor is run in-process and the
// change is made when it waits for the answer to F2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/fixtures.h"
#include "support/in_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct PromptCase {
    const char* name;
    std::function<void(const std::string& sub)> change;  // given the document's directory
    bool saved;                                          // the save goes through
    std::function<void(const std::string& sub)> check;   // the files afterwards
};

void PrintTo(const PromptCase& c, std::ostream* os) {
    *os << c.name;
}

const PromptCase prompt_cases[] = {
    {"directory_removed", [](const std::string& sub) { fs::remove_all(sub); }, false,
     [](const std::string& sub) { EXPECT_FALSE(fs::exists(sub)); }},
    {"directory_replaced_by_a_file",
     [](const std::string& sub) {
         fs::remove_all(sub);
         test::write_file(sub, "not a directory");
     },
     false, [](const std::string& sub) { EXPECT_EQ(test::read_file(sub), "not a directory"); }},
    {"document_replaced_by_a_directory",
     [](const std::string& sub) {
         fs::remove(sub + "/DOC.TXT");
         fs::create_directory(sub + "/DOC.TXT");
     },
     false, [](const std::string& sub) { EXPECT_TRUE(fs::is_directory(sub + "/DOC.TXT")); }},
    {"document_removed", [](const std::string& sub) { fs::remove(sub + "/DOC.TXT"); }, true,
     [](const std::string& sub) { EXPECT_EQ(test::read_file(sub + "/DOC.TXT"), "xold"); }},
};

class ChangedAtThePrompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(ChangedAtThePrompt, SaveFailsAsTheSystemSaysOrSavesWhole) {
    const PromptCase& c = GetParam();
    test::TempDir dir;
    for (const char* d : {"/c/font", "/c/dic", "/work/sub"}) fs::create_directories(dir.path() + d);
    test::write_file(dir.file("c/font/FONT.14"), test::fixture_font(600));
    test::write_file(dir.file("c/dic/JISYO.IDX"), std::string(6, '\0'));
    test::write_file(dir.file("c/dic/JISYO.DIC"), "");
    const std::string sub = dir.file("work/sub");
    test::write_file(sub + "/DOC.TXT", "old");
    setenv("TAV_DRIVE_C", dir.file("c").c_str(), 1);
    const std::string old_cwd = fs::current_path().string();
    fs::current_path(dir.file("work"));

    test::InProcessRun run;
    run.args = {"sub/DOC.TXT"};
    run.keys = {pc::keys::f10, {'x', pc::us_scan_of('x')}, pc::keys::f2, {'y', pc::us_scan_of('y')},
                pc::keys::f3,  {'n', pc::us_scan_of('n')}};
    int waits = 0;
    run.on_wait = [&] {
        if (++waits == 4) c.change(sub);  // the prompt waits for y
    };
    testing::internal::CaptureStdout();
    const int status = test::run_in_process(run);
    const std::string out = testing::internal::GetCapturedStdout();
    fs::current_path(old_cwd);

    // A failed save keeps the editor, and F3 asks again (and n quits); after
    // a save F3 quits at once.
    EXPECT_EQ(waits, c.saved ? 5 : 6);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "");
    c.check(sub);
    // Nothing was made in the current directory instead.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.file("work"))) {
        if (e.path().filename() != "sub") names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedAtThePrompt, ::testing::ValuesIn(prompt_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
