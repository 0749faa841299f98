// The window host is a module loaded only when a window is wanted: the
// script and terminal hosts never load SDL2, and where the module (or what
// it needs) is missing the program still runs, while TAV_HOST=sdl says
// plainly that the window cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_tav.h"

namespace {

using test::RunResult;
using test::Workspace;

namespace fs = std::filesystem;

// The dynamic loader's account of every object it loaded (LD_DEBUG=files
// writes one "file=NAME [0];  needed by ..." or "dynamically loaded by"
// line for each).
bool loaded(const RunResult& r, const std::string& library) {
    return r.err.find("file=" + library) != std::string::npos;
}

TEST(WindowModule, ScriptHostNeverLoadsTheWindowLibraries) {
    Workspace ws;
    for (const char* binary : {TAV_BIN, TAV_DISK_BIN}) {
        test::Run run = ws.run({"A.TXT"}, "F10 \"abc\" F2 \"y\" F3");
        run.binary = binary;
        run.env["LD_DEBUG"] = "files";
        run.env["DISPLAY"] = ":99";  // a display named does not matter to the script host
        RunResult r = test::run_tav(run);
        EXPECT_EQ(r.status, 0) << binary << ": " << r.err.substr(0, 2000);
        EXPECT_TRUE(loaded(r, "libncursesw")) << binary << ": the account lists libraries";
        EXPECT_FALSE(loaded(r, "libSDL2")) << binary;
        EXPECT_FALSE(loaded(r, "tav-window.so")) << binary;
    }
}

// TAV_HOST=window, and its older name sdl, choose the window; the message
// names the value given.
TEST(WindowModule, WindowChosenLoadsTheModuleBesideTheProgram) {
    for (const std::string name : {"window", "sdl"}) {
        SCOPED_TRACE(name);
        Workspace ws;
        test::Run run = ws.run({"A.TXT"}, "");
        run.use_keys = false;
        run.env["TAV_HOST"] = name;
        run.env["LD_DEBUG"] = "files";
        RunResult r = test::run_tav(run);
        // No display is named here: the module loads, SDL2 with it, and the
        // window host finds nothing to open.
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(loaded(r, TAV_BUILD_DIR "/tav-window.so")) << r.err.substr(0, 3000);
        EXPECT_TRUE(loaded(r, "libSDL2"));
        EXPECT_NE(r.err.find("tav: TAV_HOST=" + name + ": no display can be opened\n"),
                  std::string::npos)
            << r.err.substr(r.err.size() > 400 ? r.err.size() - 400 : 0);
        EXPECT_EQ(r.out, "");
    }
}

struct MissingCase {
    const char* name;
    const char* module_bytes;  // the file put where the module belongs, or nullptr
    const char* reason;        // in the message after "the window cannot be opened: "
};

const MissingCase missing_cases[] = {
    {"no_module", nullptr, "tav-window.so is not installed with the program"},
    {"module_that_does_not_load", "not a shared object\n", "tav-window.so"},
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class WithoutWindow : public ::testing::TestWithParam<MissingCase> {
  protected:
    Workspace ws;
    std::string program;

    // A copy of the program in a directory of its own, with or without a
    // module beside it.
    void SetUp() override {
        std::string dir = ws.dir.file("bin");
        fs::create_directories(dir);
        program = dir + "/tav";
        fs::copy_file(TAV_BIN, program);
        if (GetParam().module_bytes != nullptr)
            test::write_file(dir + "/tav-window.so", GetParam().module_bytes);
    }
};

TEST_P(WithoutWindow, TavHostSdlSaysTheWindowCannotBeOpened) {
    for (const char* display : {"", ":99"}) {
        test::Run run = ws.run({"A.TXT"}, "");
        run.binary = program;
        run.use_keys = false;
        run.env["TAV_HOST"] = "sdl";
        run.env["DISPLAY"] = display;
        RunResult r = test::run_tav(run);
        EXPECT_EQ(r.status, 2) << "DISPLAY=" << display;
        std::string head = "tav: TAV_HOST=sdl: the window cannot be opened: ";
        EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(GetParam().reason, head.size()), std::string::npos) << r.err;
        EXPECT_EQ(r.err.back(), '\n');
        EXPECT_EQ(r.out, "") << "the editor did not start";
        EXPECT_FALSE(fs::exists(ws.work + "/A.TXT"));
    }
}

TEST_P(WithoutWindow, EditsThroughTheScriptHostAsBefore) {
    test::Run run = ws.run({"A.TXT"}, "F10 \"abc\" F2 \"y\" F3");
    run.binary = program;
    run.env["DISPLAY"] = ":99";
    RunResult r = test::run_tav(run);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(ws.work + "/A.TXT"), "abc");
}

TEST_P(WithoutWindow, DefaultChoiceGoesOnToTheTerminal) {
    // A display named but no window to be had: the choice goes on to the
    // terminal, which standard input (not a terminal here) refuses.
    test::Run run = ws.run({"A.TXT"}, "");
    run.binary = program;
    run.use_keys = false;
    run.env["DISPLAY"] = ":99";
    RunResult r = test::run_tav(run);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "tav: no display can be opened and standard input or output is not a terminal\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutWindow, ::testing::ValuesIn(missing_cases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
