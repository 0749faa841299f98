// The checks the fuzz targets run after every key hold on a session that
// is sound, and each one speaks up when its part of the state is broken.
#include "support/invariants.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/video_memory.h"
#include "support/fixtures.h"
#include "support/in_process.h"
#include "support/temp_dir.h"
#include "text/geometry.h"
#include "text/text_buffer.h"

namespace {

// Runs a short editing session in process, then damages the live state on purpose to prove that
// the checks notice. Session prepares the directories, files and environment on disk, so it has to
// exist before the run starts and outlive it. The test starts a new session for each kind of
// damage; run_and_spoil collects the fault texts before and after it, and the first must be empty
// while the second must not.
struct Session {
    test::TempDir dir;
    std::string old_cwd;
    Session() {
        for (const char* d : {"/c", "/c/font", "/c/dic", "/work"}) {
            std::filesystem::create_directories(dir.path() + d);
        }
        test::write_file(dir.file("c/font/FONT.14"), test::blank_edged(test::fixture_font(600)));
        // The length is given because the data starts with a zero byte; taken as a plain C string
        // it would be empty.
        test::write_file(dir.file("c/dic/JISYO.IDX"), std::string("\0\0\0\0\0\0", 6));
        test::write_file(dir.file("c/dic/JISYO.DIC"), "");
        test::write_file(dir.file("charset.bin"), test::blank_edged(test::fixture_charset()));
        // The literal is split after \x9f because a hex escape takes in all hex digits that
        // follow, and the letters of "def" are hex digits.
        test::write_file(dir.file("work/DOC.TXT"),
                         "abc\r\n\x88\x9f"
                         "def\tg\r\n" +
                             std::string(100, 'x'));
        setenv("TAV_DRIVE_C", dir.file("c").c_str(), 1);
        setenv("TAV_CHARSET", dir.file("charset.bin").c_str(), 1);
        char cwd[4096];
        old_cwd = getcwd(cwd, sizeof cwd) ? cwd : "/";
        EXPECT_EQ(chdir(dir.file("work").c_str()), 0);
    }
    ~Session() {
        EXPECT_EQ(chdir(old_cwd.c_str()), 0);
        unsetenv("TAV_CHARSET");
    }
};

// Runs the keys (down, right twice: the cursor inside line 1) and, at the
// last wait, checks once as found, then after `spoil` has broken something.
void run_and_spoil(void (*spoil)(), std::string& sound, std::string& spoiled) {
    Session session;
    test::InProcessRun run;
    run.args = {"DOC.TXT"};
    run.keys = {{0, 0x50}, {0, 0x4D}, {0, 0x4D}};
    int waits = 0;
    run.on_wait = [&] {
        // Three waits pass untouched, one for each key, so the checks run at the fourth, when the
        // keys are used up.
        if (++waits <= 3) return;
        sound = test::text_model_fault() + test::screen_fault() + test::text_rows_fault();
        spoil();
        spoiled = test::text_model_fault() + test::screen_fault() + test::text_rows_fault();
    };
    EXPECT_EQ(test::run_in_process(run), 2);
}

TEST(FuzzInvariants, HoldOnASoundSessionAndCatchEachKindOfDamage) {
    struct Case {
        const char* name;
        void (*spoil)();
    } cases[] = {
        {"end marker", [] { tav::TextBuffer[tav::text_length - 1] = 'x'; }},
        {"line start", [] { ++tav::line_start[1]; }},
        {"line chars", [] { ++tav::line_chars[0]; }},
        {"cursor below the rows", [] { tav::top_line = 0, tav::cursor_line = 11; }},
        {"cursor offset past the text", [] { tav::cursor_offset = tav::text_length; }},
        {"mark missing",
         [] { pc::video_memory[pc::video_offset(tav::left_x + tav::cursor_x - 1, 30)] = 0; }},
        {"pixel in the top lines", [] { pc::video_memory[pc::video_offset(100, 2)] = 1; }},
        {"pixel in the margin", [] { pc::video_memory[pc::video_offset(0, 100)] = 0x80; }},
        {"row not as drawn", [] { pc::video_memory[pc::video_offset(200, 10)] ^= 0x10; }},
    };
    for (const Case& c : cases) {
        // If the checks are never reached, "not run" stays in place and the case fails instead of
        // passing unseen.
        std::string sound = "not run", spoiled;
        run_and_spoil(c.spoil, sound, spoiled);
        EXPECT_EQ(sound, "") << c.name;
        EXPECT_NE(spoiled, "") << c.name;
    }
}

}  // namespace
