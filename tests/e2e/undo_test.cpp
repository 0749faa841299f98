// Undo, redo and Delete through the script host, as a user's script runs
// the programs: the screen after an undo is the screen before the change,
// and undoing back to the loaded text lets F3 quit without asking.
#include <gtest/gtest.h>

#include <string>

#include "support/encoding.h"
#include "support/fixtures.h"
#include "support/run_tav.h"

namespace {

using test::RunResult;
using test::Workspace;

// Font or 8 x 8 cells with their last pixel column blank.
std::string blank_edged(std::string cells) {
    for (char& b : cells) b = static_cast<char>(b & 0xFE);
    return cells;
}

TEST(UndoThroughTheScriptHost, UndoneAndRedoneTheScreensAreThoseOfBeforeAndAfter) {
    const std::string document = test::numbered_lines(8) + "\r\n" + test::sjis("漢字かな");
    for (const char* binary : {TAV_BIN, TAV_DISK_BIN}) {
        // Changes in both modes, one at the end of the text; each
        // undone in turn, then all redone.
        const std::string before = "F10 Down Right";
        const std::string changes = " \"xyz\" Enter C-e BS F10 \"kana\" Enter Home Del";
        auto screen = [&](const std::string& keys) {
            Workspace ws;
            // Cells with a blank last pixel column, which the cursor mark
            // takes: where it has been erased the screen is then as drawn.
            test::write_file(ws.drive_c + "/font/FONT.14", blank_edged(test::fixture_font(6879)));
            test::write_file(ws.charset, blank_edged(test::fixture_charset()));
            test::write_file(ws.work + "/DOC.TXT", document);
            test::Run run = ws.run({"DOC.TXT"}, keys);
            run.binary = binary;
            RunResult r = test::run_tav(run);
            EXPECT_EQ(r.status, 2) << r.err;
            return test::read_screen(ws.screen_file()).bits;
        };
        // The status rows differ (the last label shown), the text rows not.
        auto text_rows = [](const auto& bits) {
            return std::string(bits.begin(), bits.begin() + 80 * 180);
        };
        EXPECT_EQ(text_rows(screen(before + changes + " C-z C-z C-z C-z C-z")),
                  text_rows(screen(before)))
            << binary;
        EXPECT_EQ(text_rows(screen(before + changes + " C-z C-z C-z C-z C-z C-y C-y C-y C-y C-y")),
                  text_rows(screen(before + changes)))
            << binary;
    }
}

TEST(UndoThroughTheScriptHost, F3AsksNothingOnceTheLoadedTextIsBack) {
    struct {
        const char* keys;
        int status;  // 0: F3 quit at once; 2: it asked, and the script ran out
    } cases[] = {
        {"F10 \"ab\" Enter C-z C-z F3", 0},
        {"F10 \"ab\" Enter C-z C-z C-y F3", 2},
        {"F10 End Del BS C-z C-z F3", 0},
    };
    for (const auto& c : cases) {
        Workspace ws;
        test::write_file(ws.work + "/DOC.TXT", "cd\r\nef");
        RunResult r = test::run_tav(ws.run({"DOC.TXT"}, c.keys));
        EXPECT_EQ(r.status, c.status) << c.keys << r.err;
        EXPECT_EQ(test::read_file(ws.work + "/DOC.TXT"), "cd\r\nef") << c.keys;
    }
}

}  // namespace
