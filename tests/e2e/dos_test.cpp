// The MS-DOS programs (make dos) in DOSBox under a private Xvfb, each case
// compared with the script host's run of the same keys on the same files:
// the screen (DOSBox's own capture, Ctrl+F5), the files the program left,
// the console's lines and the exit status. TAV_DOS_DRIVE names the DOS
// build's drive; without it (a build that has not made the DOS programs)
// the tests are skipped. make dos-test sets it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/hosts_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"
#include "text/geometry.h"

namespace {

namespace fs = std::filesystem;
using hosts_test::Env;

// A key as the key script names it ("a", "Enter", "F2", "C-e", ...) and
// as xdotool names it.
std::string xdotool_key(const std::string& token) {
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"Enter", "Return"}, {"Esc", "Escape"}, {"BS", "BackSpace"}, {"Space", "space"},
        {"PgUp", "Prior"},   {"PgDn", "Next"},  {"Ins", "Insert"},   {"Del", "Delete"},
    };
    for (const auto& [script, x] : names) {
        if (token == script) return x;
    }
    if (token.size() == 3 && token.starts_with("C-")) return "ctrl+" + token.substr(2);
    return token;
}

// One case: what DOS runs, the keys typed before the screen is taken, the
// keys that end the program after it, and what is compared.
struct DosCase {
    const char* name;
    const char* program;                // TAV or TAVD
    std::vector<std::string> args;      // the command line's words
    std::vector<std::string> keys;      // typed, then the screen is compared
    std::vector<std::string> end_keys;  // typed after the screen; the program ends
    std::vector<std::string> files;  // files of the drive the keys change, compared after the end
    bool with_font = true;
    bool screen = true;           // false: the program ends by itself before showing one
    const char* machine = "cga";  // DOSBox's machine
    // DOS only: what the command line starts with (LOADFIX taking memory)
    // and a line the console must show instead of the script host's.
    const char* prefix = "";
    const char* console = nullptr;
    // DOS only: keys typed after the screen is compared that must change
    // the status row and nothing above it (a refusal the script host's
    // machine cannot be brought to); the script host runs without them.
    std::vector<std::string> status_only_keys = {};
};

void PrintTo(const DosCase& c, std::ostream* os) {
    *os << c.name;
}

std::string key_script(const std::vector<std::string>& keys) {
    std::string script;
    for (const std::string& k : keys) {
        // A single letter is typed as text; the rest are the script's names.
        script += (k.size() == 1 ? "\"" + k + "\"" : k) + " ";
    }
    return script + "\n";
}

// The capture's 640 x 400 picture as the 640 x 200 screen: line y of the
// screen is capture line 2y (and 2y + 1).
bool screen_of_capture(const std::string& path, test::Screen& screen, std::string& problem) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        problem = "cannot read " + path;
        return false;
    }
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> gray(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, gray.data(), 0, nullptr) != 0;
    if (!read || image.width != 640 || image.height != 400) {
        problem = path + " is " + std::to_string(image.width) + " x " +
                  std::to_string(image.height) + ", not a mode-6 capture";
        return false;
    }
    screen = {};
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (gray[static_cast<std::size_t>(2 * y * 640 + x)] > 127)
                screen.bits[test::Screen::at(x, y)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return true;
}

// The first differing pixel lines, for the failure message.
std::string screen_difference(const test::Screen& dos, const test::Screen& script) {
    std::string lines;
    int shown = 0;
    for (int y = 0; y < 200 && shown < 5; ++y) {
        for (int x = 0; x < 640; x += 8) {
            if (dos.byte(x, y) != script.byte(x, y)) {
                lines += " line " + std::to_string(y) + " byte " + std::to_string(x / 8) + ";";
                ++shown;
                break;
            }
        }
    }
    return lines;
}

// The status row's first pixel line: the text rows are above it.
constexpr int status_row_y = tav::top_y + tav::status_row * tav::row_height;

// Console output as the script host gives it: DOS writes CR LF.
std::string without_cr(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

class DosBox : public ::testing::TestWithParam<DosCase> {
  protected:
    test::TempDir dir;
    pid_t xvfb = -1;
    pid_t dosbox = -1;
    std::string display;
    std::string dos_drive;

    void SetUp() override {
        const char* drive = std::getenv("TAV_DOS_DRIVE");
        if (drive == nullptr || *drive == '\0')
            GTEST_SKIP() << "TAV_DOS_DRIVE is not set (make dos-test sets it)";
        dos_drive = drive;
        for (const char* tool : {"Xvfb", "xdotool", "dosbox"}) {
            ASSERT_TRUE(hosts_test::on_path(tool)) << tool << " is not installed";
        }
        xvfb = hosts_test::start_xvfb(dir.file("xvfb.log"), "1024x768x24", display);
        ASSERT_FALSE(display.empty())
            << "Xvfb did not start: " << test::read_file(dir.file("xvfb.log"));
    }

    void TearDown() override {
        hosts_test::stop(dosbox);
        hosts_test::stop(xvfb);
    }

    Env x_env() const {
        return {{"DISPLAY", display},
                {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"HOME", dir.file("home")}};
    }

    void xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        hosts_test::run(argv, x_env());
    }

    // DOSBox's window once the program runs in it ("Program: TAV" in its
    // title); "" when it does not come.
    std::string program_window(const std::string& program) {
        std::string id;
        hosts_test::eventually(15000, [&] {
            auto r = hosts_test::run({"xdotool", "search", "--all", "--pid", std::to_string(dosbox),
                                      "--name", "Program: *" + program},
                                     x_env());
            id = r.out.substr(0, r.out.find('\n'));
            return !id.empty() && id.find_first_not_of("0123456789") == std::string::npos;
        });
        return id.find_first_not_of("0123456789") == std::string::npos ? id : "";
    }

    // The newest capture after `before` of them, waited for.
    std::string take_capture(const std::string& captures) {
        std::size_t before = 0;
        std::error_code error;
        for (auto& e : fs::directory_iterator(captures, error)) (void)e, ++before;
        xdotool({"key", "ctrl+F5"});
        std::string newest;
        hosts_test::eventually(5000, [&] {
            std::vector<std::string> names;
            for (auto& e : fs::directory_iterator(captures, error))
                names.push_back(e.path().string());
            if (names.size() <= before) return false;
            std::sort(names.begin(), names.end());
            newest = names.back();
            return fs::file_size(newest, error) > 0;
        });
        // The capture is written in one go; a moment more for its end.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return newest;
    }
};

// The drive C: of both runs: the DOS build's programs and data files (the
// same bytes as the native build's drive C:), and the guide.
void copy_drive(const std::string& from, const std::string& to, bool with_font) {
    fs::create_directories(to);
    for (const char* f : {"TAV.EXE", "TAVD.EXE", "GUIDE.TXT"})
        fs::copy_file(from + "/" + f, to + "/" + f);
    fs::copy(from + "/DIC", to + "/DIC", fs::copy_options::recursive);
    if (with_font) fs::copy(from + "/FONT", to + "/FONT", fs::copy_options::recursive);
}

// A 16000-byte document of kanji, kana and ASCII lines.
std::string long_document() {
    const std::string line = "\x8A\xBF\x8E\x9A\x82\xA9\x82\xC8 kanji kana ASCII 0123456789\r\n";
    std::string text;
    while (text.size() + line.size() <= 16000) text += line;
    text += std::string(16000 - text.size(), 'x');
    return text;
}

TEST_P(DosBox, RunsAsTheScriptHostRunsTheSameKeys) {
    const DosCase& c = GetParam();
    // DOS: drive C: is the folder, the batch file runs the program with its
    // output to OUT.TXT and writes its exit status as a number to ST.TXT
    // (one line per value: DOSBox makes a redirect's file even when the IF
    // before it fails).
    const std::string c_drive = dir.file("c");
    copy_drive(dos_drive, c_drive, c.with_font);
    if (std::string(c.name).starts_with("long"))
        test::write_file(c_drive + "/LONG.TXT", long_document());
    std::string command = std::string(c.prefix) + c.program;
    for (const std::string& a : c.args) command += " " + a;
    std::string batch = command + " >OUT.TXT\r\n";
    for (int status : {0, 1, 2, 3}) {
        batch += "IF ERRORLEVEL " + std::to_string(status) + " IF NOT ERRORLEVEL " +
                 std::to_string(status + 1) + " ECHO " + std::to_string(status) + ">>ST.TXT\r\n";
    }
    batch += "IF ERRORLEVEL 255 ECHO 255>>ST.TXT\r\n";
    test::write_file(c_drive + "/RUN.BAT", batch);
    const std::string captures = dir.file("capture");
    fs::create_directories(captures);
    fs::create_directories(dir.file("home"));
    test::write_file(
        dir.file("dosbox.conf"),
        "[sdl]\noutput=surface\nusescancodes=true\nautolock=false\n"
        "[render]\nscaler=none\naspect=false\nframeskip=0\n"
        "[dosbox]\nmachine=" +
            std::string(c.machine) + "\ncaptures=" + captures +
            "\n"
            "[cpu]\ncore=normal\ncputype=386\ncycles=max\n"
            "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\n"
            "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[joystick]\njoysticktype=none\n"
            "[serial]\nserial1=disabled\nserial2=disabled\n"
            "[dos]\nxms=false\nems=false\numb=false\n"
            "[autoexec]\nmount c " +
            c_drive + "\nc:\ncall RUN.BAT\nexit\n");
    int log = open(dir.file("dosbox.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dosbox =
        hosts_test::spawn({"dosbox", "-conf", dir.file("dosbox.conf")}, x_env(), dir.path(), log);
    close(log);

    test::Screen dos_screen;
    if (c.screen) {
        const std::string window = program_window(c.program);
        ASSERT_FALSE(window.empty()) << "DOSBox shows no window running " << c.program << ": "
                                     << test::read_file(dir.file("dosbox.log"));
        // Without a window manager the focus follows the pointer.
        xdotool({"mousemove", "--window", window, "320", "200"});
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        for (const std::string& k : c.keys) {
            xdotool({"key", xdotool_key(k)});
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::string capture = take_capture(captures);
        ASSERT_FALSE(capture.empty()) << "no capture";
        std::string problem;
        ASSERT_TRUE(screen_of_capture(capture, dos_screen, problem)) << problem;
        if (!c.status_only_keys.empty()) {
            for (const std::string& k : c.status_only_keys) {
                xdotool({"key", xdotool_key(k)});
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const std::string after = take_capture(captures);
            ASSERT_FALSE(after.empty()) << "no capture after the status-only keys";
            test::Screen refused;
            ASSERT_TRUE(screen_of_capture(after, refused, problem)) << problem;
            const auto status_top = static_cast<std::ptrdiff_t>(test::Screen::at(0, status_row_y));
            EXPECT_TRUE(std::equal(refused.bits.begin(), refused.bits.begin() + status_top,
                                   dos_screen.bits.begin()))
                << "the keys changed the text rows at" << screen_difference(refused, dos_screen);
            EXPECT_FALSE(std::equal(refused.bits.begin() + status_top, refused.bits.end(),
                                    dos_screen.bits.begin() + status_top))
                << "the status row did not change";
        }
        for (const std::string& k : c.end_keys) {
            xdotool({"key", xdotool_key(k)});
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    }
    // DOSBox writes the folder's files out as it ends.
    const int dosbox_status = hosts_test::wait_exit(dosbox, 15000);
    ASSERT_GE(dosbox_status, 0) << "DOSBox did not end";
    dosbox = -1;

    if (c.console != nullptr) {
        EXPECT_NE(test::read_file(c_drive + "/OUT.TXT").find(c.console), std::string::npos)
            << test::read_file(c_drive + "/OUT.TXT");
        EXPECT_EQ(test::read_file(c_drive + "/ST.TXT"), "0\r\n");
        return;
    }

    // The script host: the same drive, the same keys.
    test::TempDir script_dir;
    const std::string drive_c = script_dir.file("c");
    copy_drive(dos_drive, drive_c, c.with_font);
    if (std::string(c.name).starts_with("long"))
        test::write_file(drive_c + "/LONG.TXT", long_document());
    const std::string binary = std::string(c.program) == "TAV" ? TAV_BIN : TAV_DISK_BIN;
    auto script_run = [&](const std::vector<std::string>& keys) {
        test::Run r;
        r.binary = binary;
        r.args = c.args;
        r.keys = key_script(keys);
        r.cwd = drive_c;
        r.env["TAV_DRIVE_C"] = drive_c;
        r.env["TAV_SCREEN"] = script_dir.file("screen.pbm");
        r.env["XDG_STATE_HOME"] = script_dir.file("state");
        return test::run_tav(r);
    };
    if (c.screen) {
        const test::RunResult shown = script_run(c.keys);
        ASSERT_EQ(shown.status, 2) << shown.err;
        const test::Screen script_screen = test::read_screen(script_dir.file("screen.pbm"));
        ASSERT_NE(std::count(script_screen.bits.begin(), script_screen.bits.end(), 0),
                  static_cast<std::ptrdiff_t>(script_screen.bits.size()))
            << "the script host's screen is blank";
        EXPECT_TRUE(dos_screen.bits == script_screen.bits)
            << "the screens differ at" << screen_difference(dos_screen, script_screen);
        // The run that ends: a fresh copy of the files, all the keys.
        fs::remove_all(drive_c);
        copy_drive(dos_drive, drive_c, c.with_font);
        if (std::string(c.name).starts_with("long"))
            test::write_file(drive_c + "/LONG.TXT", long_document());
    }
    std::vector<std::string> all = c.keys;
    all.insert(all.end(), c.end_keys.begin(), c.end_keys.end());
    const test::RunResult ended = script_run(all);
    std::string dos_console = without_cr(test::read_file(c_drive + "/OUT.TXT"));
    if (std::string(c.prefix).starts_with("LOADFIX")) {
        // LOADFIX's own lines around the program's.
        const std::string amount =
            std::string(c.prefix).substr(9, std::string(c.prefix).find(' ', 9) - 9);
        for (const std::string& line : {amount + " kb allocated.\n", amount + " kb freed.\n"}) {
            const std::size_t at = dos_console.find(line);
            ASSERT_NE(at, std::string::npos) << "no \"" << line << "\" from LOADFIX";
            dos_console.erase(at, line.size());
        }
    }
    EXPECT_EQ(dos_console, ended.out);
    EXPECT_EQ(test::read_file(c_drive + "/ST.TXT"), std::to_string(ended.status) + "\r\n");
    for (const std::string& f : c.files) {
        EXPECT_TRUE(test::read_file(c_drive + "/" + f) == test::read_file(drive_c + "/" + f))
            << f << " differs";
        EXPECT_FALSE(test::read_file(drive_c + "/" + f) == test::read_file(dos_drive + "/" + f))
            << f << " was not changed by the keys";
    }
}

const DosCase dos_cases[] = {
    {"first_screen_of_the_guide", "TAV", {"GUIDE.TXT"}, {}, {"F3"}, {}},
    {"romaji_composed_and_converted",
     "TAV",
     {"GUIDE.TXT"},
     {"k", "a", "n", "j", "i", "Space"},
     {"Esc", "Esc", "F3"},
     {}},
    {"typed_text_saved",
     "TAV",
     {"GUIDE.TXT"},
     {"a", "i", "u", "Enter", "t", "a", "v", "Space", "Enter", "F2", "y"},
     {"F3"},
     {"GUIDE.TXT"}},
    {"long_document_scrolled_to_its_end_disk_font", "TAVD", {"LONG.TXT"}, {"C-e"}, {"F3"}, {}},
    {"conversion_learnt_into_the_dictionary",
     "TAV",
     {"MEMO.TXT"},
     {"k", "a", "n", "j", "i", "Space", "Space", "Enter"},
     {"F3", "n"},
     {"DIC/JISYO.DIC"}},
    // Kana committed, the line cut, both undone, the first redone: the
    // file saved holds the kana.
    {"typing_and_a_cut_undone_and_redone",
     "TAV",
     {"GUIDE.TXT"},
     {"a", "i", "u", "Enter", "C-d", "C-z", "C-z", "C-y"},
     {"F2", "y", "F3"},
     {"GUIDE.TXT"}},
    // 漢字 converted into the find prompt: the first match, then F5 to the
    // next one below the screen, then F5 again around the end to the first.
    {"kanji_found_and_found_again_below_the_screen",
     "TAV",
     {"GUIDE.TXT"},
     {"C-f", "k", "a", "n", "j", "i", "Space", "Enter", "Enter", "F5"},
     {"F3"},
     {}},
    {"kanji_found_again_around_the_end",
     "TAV",
     {"GUIDE.TXT"},
     {"C-f", "k", "a", "n", "j", "i", "Space", "Enter", "Enter", "F5", "F5"},
     {"F3"},
     {}},
    // The gray Delete (0E0h 53h from the keyboard) on three full-width
    // letters, then at the end of the text, where it does nothing.
    {"gray_delete_on_two_byte_characters_and_at_the_end",
     "TAV",
     {"GUIDE.TXT"},
     {"Del", "Del", "Del", "C-e", "Del"},
     {"F2", "y", "F3"},
     {"GUIDE.TXT"}},
    {"font_missing", "TAV", {"GUIDE.TXT"}, {}, {}, {}, false, false},
    {"no_argument", "TAV", {}, {}, {}, {}, true, false},
    {"first_screen_on_svga_s3", "TAV", {"GUIDE.TXT"}, {}, {"F3"}, {}, true, true, "svga_s3"},
    // 520 KB taken before it starts: the program loads, its glyphs' block
    // does not come.
    {"memory_lacking_for_the_glyphs",
     "TAV",
     {"GUIDE.TXT"},
     {},
     {},
     {},
     true,
     false,
     "cga",
     "LOADFIX -520 ",
     "ERROR --- cannnot allocate RAMFONT \r\n"},
    // 430 KB taken: the program and its glyphs' block load (about 196 KB
    // of the 201 KB left), the undo journal's 8,992 bytes do not come. The
    // editor edits and saves as the script host does; Ctrl+Z changes only
    // the status row (it says undo has no memory). 420 KB lets the
    // journal come, 440 KB leaves no glyphs: a program some 5 KB larger
    // needs a new amount.
    {"undo_without_the_journals_memory",
     "TAV",
     {"GUIDE.TXT"},
     {"Del"},
     {"F2", "y", "F3"},
     {"GUIDE.TXT"},
     true,
     true,
     "cga",
     "LOADFIX -430 ",
     nullptr,
     {"C-z"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DosBox, ::testing::ValuesIn(dos_cases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

// make_dos_exe on the DOS build's linked program: the sizes it reports,
// and a data segment that would pass 64 KB refused with no executable
// written. The same program with the build's heap and stack fits.
TEST(DosExecutable, ReportsTheSegmentsAndRefusesOnesThatPass64KB) {
    const char* drive = std::getenv("TAV_DOS_DRIVE");
    if (drive == nullptr || *drive == '\0')
        GTEST_SKIP() << "TAV_DOS_DRIVE is not set (make dos-test sets it)";
    const std::string elf = std::string(drive) + "/../tav_dos_ram.elf";
    ASSERT_TRUE(fs::exists(elf)) << elf;
    test::TempDir dir;
    struct Case {
        const char* heap;
        const char* stack;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"43024", "3072", 0, "of 65536 bytes; data "},
        {"60000", "3072", 1, "does not fit: the data, heap and stack pass 64 KB"},
    };
    for (const Case& c : cases) {
        const std::string exe = dir.file(std::string("T") + c.heap + ".EXE");
        auto r = hosts_test::run(
            {std::string(TAV_BUILD_DIR) + "/tools/make_dos_exe", elf, exe, c.heap, c.stack}, {});
        EXPECT_EQ(r.status, c.status) << c.heap << ": " << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << c.heap << ": " << r.out;
        EXPECT_EQ(fs::exists(exe), c.status == 0) << c.heap;
        if (c.status == 0) {
            const std::string bytes = test::read_file(exe);
            ASSERT_GE(bytes.size(), 32u);
            EXPECT_EQ(bytes.substr(0, 2), "MZ");
            // No relocations; minimum and maximum allocation alike.
            EXPECT_EQ(bytes[6] | bytes[7], 0);
            EXPECT_EQ(bytes.substr(10, 2), bytes.substr(12, 2));
        }
    }
}
