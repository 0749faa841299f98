// The window host under Xvfb: keys typed with xdotool, the window read
// back with xwd and scaled down to 640 x 200, compared pixel for pixel with
// the screen the script host leaves for the same keys.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/hosts/x_close_request.h"
#include "support/encoding.h"
#include "support/fixtures.h"
#include "support/hosts_process.h"
#include "support/run_tav.h"
#include "support/temp_dir.h"

namespace {

using hosts_test::Env;

struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<bool> lit;           // width x height, a pixel that is not black
    std::vector<std::uint32_t> rgb;  // width x height, 0xRRGGBB
    bool at(int x, int y) const { return lit[static_cast<std::size_t>(y * width + x)]; }
};

std::uint32_t be32(const std::string& d, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 3]));
}

// An XWD dump of a 24-bit window, 32 bits a pixel (as Xvfb gives it).
bool parse_xwd(const std::string& d, WindowImage& image) {
    if (d.size() < 100) return false;
    std::uint32_t header_size = be32(d, 0);
    std::uint32_t width = be32(d, 16);
    std::uint32_t height = be32(d, 20);
    std::uint32_t bits_per_pixel = be32(d, 44);
    std::uint32_t bytes_per_line = be32(d, 48);
    std::uint32_t byte_order = be32(d, 28);  // 0: least significant byte first
    const std::uint32_t masks[3] = {be32(d, 60), be32(d, 64), be32(d, 68)};
    std::uint32_t colour_masks = masks[0] | masks[1] | masks[2];
    if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0) return false;
    std::uint32_t colours = be32(d, 76);
    std::size_t start = header_size + colours * 12;
    if (bits_per_pixel != 32 || d.size() < start + std::size_t{bytes_per_line} * height)
        return false;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.lit.assign(std::size_t{width} * height, false);
    image.rgb.assign(std::size_t{width} * height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::size_t at = start + std::size_t{y} * bytes_per_line + x * 4;
            std::uint32_t pixel = be32(d, at);
            if (byte_order == 0) pixel = __builtin_bswap32(pixel);
            image.lit[std::size_t{y} * width + x] = (pixel & colour_masks) != 0;
            std::uint32_t rgb = 0;
            for (std::uint32_t mask : masks) {
                std::uint32_t value = (pixel & mask) >> __builtin_ctz(mask);
                std::uint32_t top = mask >> __builtin_ctz(mask);
                rgb = rgb << 8 | value * 255 / top;
            }
            image.rgb[std::size_t{y} * width + x] = rgb;
        }
    }
    return true;
}

// The window as an 8-bit RGB PNG.
bool write_png(const WindowImage& image, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> line(static_cast<std::size_t>(image.width) * 3);
    bool ok = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                     static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                std::uint32_t c = image.rgb[static_cast<std::size_t>(y * image.width + x)];
                line[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(c >> 16);
                line[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(c >> 8);
                line[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(c);
            }
            png_write_row(png, line.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return std::fclose(f) == 0 && ok;
}

struct Picture {
    int x, y, w, h;  // the 4:3 picture inside the window
};

Picture picture_in(int width, int height) {
    if (width * 3 > height * 4) {
        int w = height * 4 / 3;
        return {(width - w) / 2, 0, w, height};
    }
    int h = width * 3 / 4;
    return {0, (height - h) / 2, width, h};
}

// The window scaled back to the CGA screen: each pixel sampled at the
// middle of the rectangle it was stretched to.
test::Screen screen_in_window(const WindowImage& image) {
    test::Screen s;
    Picture p = picture_in(image.width, image.height);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            int wx = p.x + static_cast<int>((x + 0.5) * p.w / 640);
            int wy = p.y + static_cast<int>((y + 0.5) * p.h / 200);
            if (image.at(wx, wy))
                s.bits[test::Screen::at(x, y)] |= static_cast<std::uint8_t>(0x80 >> x % 8);
        }
    }
    return s;
}

int differing_pixels(const test::Screen& a, const test::Screen& b) {
    int n = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// An X server of our own for one test, and the editor's window on it.
class WindowHost : public ::testing::Test {
  protected:
    test::Workspace ws;
    pid_t xvfb = -1;
    pid_t editor = -1;
    std::string display;
    std::string window;
    // Drive C: and the 8 x 8 set of the editor and of the script host's
    // runs; an empty charset is the built-in one.
    std::string drive_c = ws.drive_c;
    std::string charset = ws.charset;
    std::string screen = "1600x1200x24";  // the X server's screen

    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
            if (!hosts_test::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        xvfb = hosts_test::start_xvfb(ws.dir.file("xvfb.log"), screen, display);
        ASSERT_FALSE(display.empty())
            << "Xvfb did not start: " << test::read_file(ws.dir.file("xvfb.log"));
    }

    void TearDown() override {
        hosts_test::stop(editor);
        hosts_test::stop(xvfb);
    }

    Env x_env() const { return {{"DISPLAY", display}}; }

    // A script host run of `keys` with the same data files as the window.
    test::Run script(const std::string& document, const std::string& keys) const {
        test::Run r = ws.run({document}, keys);
        r.env["TAV_DRIVE_C"] = drive_c;
        if (charset.empty()) {
            r.env.erase("TAV_CHARSET");
        } else {
            r.env["TAV_CHARSET"] = charset;
        }
        return r;
    }

    // The window's editor keeps its recovery copies apart from those the
    // script host's runs of the tests leave.
    std::string window_state() const { return ws.dir.file("window_state"); }
    // The window's state directory as it was before its editor started: a
    // second editor on the same document is not offered a live copy.
    std::string reference_state() const { return ws.dir.file("reference_state"); }

    void spawn_editor(const std::string& document) {
        Env env = x_env();
        env["TAV_HOST"] = "sdl";
        env["XDG_STATE_HOME"] = window_state();
        env["TAV_DRIVE_C"] = drive_c;
        env["TAV_CHARSET"] = charset;  // an empty value removes it
        int log = open(ws.dir.file("editor.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        editor = hosts_test::spawn({TAV_BIN, document}, env, ws.work, log);
        close(log);
    }

    // The first visible window titled `title`, once there is one; "" when
    // none comes (the test has failed then).
    std::string find_window(const std::string& title) {
        std::string found_id;
        bool found = hosts_test::eventually(20000, [&] {
            auto r =
                hosts_test::run({"xdotool", "search", "--onlyvisible", "--name", title}, x_env());
            // The first window id of the output; xdotool also reports there the
            // X errors of windows that went away while it searched.
            found_id.clear();
            std::size_t start = 0;
            while (found_id.empty() && start < r.out.size()) {
                std::size_t end = r.out.find('\n', start);
                if (end == std::string::npos) end = r.out.size();
                std::string line = r.out.substr(start, end - start);
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                    found_id = line;
                start = end + 1;
            }
            return !found_id.empty();
        });
        EXPECT_TRUE(found) << "no window titled \"" << title << "\"; the editor "
                           << (hosts_test::wait_exit(editor, 0) == -1 ? "runs" : "ended")
                           << " and printed: " << test::read_file(ws.dir.file("editor.log"))
                           << "; Xvfb on " << display << " "
                           << (hosts_test::wait_exit(xvfb, 0) == -1 ? "runs" : "ended") << " ("
                           << test::read_file(ws.dir.file("xvfb.log")) << ")"
                           << "; windows named TAV: "
                           << hosts_test::run({"xdotool", "search", "--name", "TAV"}, x_env()).out;
        return found_id;
    }

    void start_editor(const std::string& document) {
        spawn_editor(document);
        ASSERT_NO_FATAL_FAILURE(take_editor_window(document));
    }

    // The editor's window found, focused and showing its start screen (as
    // the script host shows it with TAV_RECOVERY=`recovery` when given, on
    // the copies as they were before the window's editor took them).
    void take_editor_window(const std::string& document, const std::string& recovery = "") {
        window = find_window(document + " - TAV");
        ASSERT_FALSE(window.empty());
        // A window just mapped may not take the focus yet: try again.
        EXPECT_TRUE(hosts_test::eventually(20000, [&] {
            return hosts_test::run({"xdotool", "windowfocus", "--sync", window}, x_env()).status ==
                   0;
        })) << "the window does not take the focus";
        // Keys go in once the editor shows its start screen and the window
        // has settled into the focus (SDL takes the focus a little later).
        test::Run first = script(document, "");
        if (!recovery.empty()) {
            first.env["TAV_RECOVERY"] = recovery;
            first.env["XDG_STATE_HOME"] = reference_state();
        }
        test::RunResult start = test::run_tav(first);
        ASSERT_EQ(start.status, 2) << start.err;
        WindowImage image;
        ASSERT_EQ(wait_for_screen(test::read_screen(ws.screen_file()), image), 0)
            << "the start screen; last capture: " << last_capture << "; the editor "
            << (hosts_test::wait_exit(editor, 0) == -1 ? "runs" : "ended")
            << " and printed: " << test::read_file(ws.dir.file("editor.log"));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }

    void xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_EQ(hosts_test::run(argv, x_env()).status, 0) << args[0];
    }

    bool capture(WindowImage& image) {
        std::string path = ws.dir.file("window.xwd");
        auto r = hosts_test::run({"xwd", "-id", window, "-silent", "-out", path}, x_env());
        last_capture = "xwd status " + std::to_string(r.status) + ": " + r.out;
        return r.status == 0 && parse_xwd(test::read_file(path), image);
    }
    std::string last_capture;  // what the last capture said, for a failure

    // Waits until the window shows `expected`; the pixels that differ last.
    int wait_for_screen(const test::Screen& expected, WindowImage& image) {
        int differ = -1;
        hosts_test::eventually(20000, [&] {
            if (!capture(image)) return false;
            differ = differing_pixels(screen_in_window(image), expected);
            return differ == 0;
        });
        return differ;
    }
};

TEST_F(WindowHost, ShowsWhatTheScriptHostShowsForTheSameKeysAndSaves) {
    // The screen of the same keys through the script host.
    test::RunResult script = test::run_tav(ws.run({"doc.txt"}, "F10 \"Hello\" Enter \"abc\""));
    ASSERT_EQ(script.status, 2) << script.err;
    test::Screen expected = test::read_screen(ws.screen_file());

    ASSERT_NO_FATAL_FAILURE(start_editor("doc.txt"));
    xdotool({"key", "F10"});
    xdotool({"type", "--delay", "30", "Hello"});
    xdotool({"key", "Return"});
    xdotool({"type", "--delay", "30", "abc"});
    WindowImage image;
    EXPECT_EQ(wait_for_screen(expected, image), 0) << "pixels that differ from the script host's";
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 960);

    // A window of another shape keeps the 4:3 picture between black bars.
    xdotool({"windowsize", "--sync", window, "1000", "500"});
    EXPECT_EQ(wait_for_screen(expected, image), 0) << "after the resize";
    ASSERT_EQ(image.width, 1000);
    Picture p = picture_in(image.width, image.height);
    EXPECT_EQ(p.w, 666);
    for (int y = 0; y < image.height; y += 7) {
        for (int x = 0; x < p.x; ++x)
            ASSERT_FALSE(image.at(x, y)) << "left bar at " << x << "," << y;
        for (int x = p.x + p.w; x < image.width; ++x) ASSERT_FALSE(image.at(x, y)) << "right bar";
    }

    // F2 and y save; F3 on saved text ends the program and closes the window.
    xdotool({"key", "F2"});
    xdotool({"key", "y"});
    std::string document = ws.work + "/doc.txt";
    EXPECT_TRUE(hosts_test::eventually(10000, [&] {
        return test::file_exists(document) && test::read_file(document) == "Hello\r\nabc";
    })) << "the saved file";
    xdotool({"key", "F3"});
    EXPECT_EQ(hosts_test::wait_exit(editor, 10000), 0);
    editor = -1;
    auto r = hosts_test::run({"xdotool", "search", "--name", "doc.txt - TAV"}, x_env());
    EXPECT_EQ(r.out, "") << "the window is still there";
}

// The X server goes away a moment after typing, before a copy was due: the
// editor ends, and the copy holds what was typed, as after SIGHUP.
TEST_F(WindowHost, ALostDisplayWritesTheCopyBeforeTheEnd) {
    test::write_file(ws.work + "/doc.txt", "old");
    ASSERT_NO_FATAL_FAILURE(start_editor("doc.txt"));
    xdotool({"key", "F10"});
    xdotool({"type", "--delay", "20", "lost"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(kill(xvfb, SIGKILL), 0);
    hosts_test::wait_exit(xvfb, 10000);
    xvfb = -1;
    EXPECT_NE(hosts_test::wait_exit(editor, 10000), -1) << "the editor runs on";
    editor = -1;
    std::vector<std::string> copies;
    for (const auto& entry :
         std::filesystem::directory_iterator(window_state() + "/tav/recovery")) {
        if (entry.path().extension() != ".lock") copies.push_back(entry.path());
    }
    ASSERT_EQ(copies.size(), 1u) << test::read_file(ws.dir.file("editor.log"));
    EXPECT_EQ(test::recovery_copy_text(copies[0]), "lostold");
    EXPECT_EQ(test::read_file(ws.work + "/doc.txt"), "old");
}

TEST_F(WindowHost, CtrlKeysAndShiftTabReachTheEditor) {
    // Ctrl+I shows the size apart from Tab, which is typed; Shift+Tab types
    // nothing; Ctrl+D takes the line and Ctrl+V puts it back twice; Ctrl+Z,
    // Ctrl+Y, Delete, F5 and Ctrl+F with Esc are the editor's undo, redo,
    // delete forward and find.
    const char* keys = "F10 \"ab\" Tab C-i S-Tab Home C-d C-v C-v C-z C-y C-z Home Del F5 C-f Esc";
    test::RunResult script = test::run_tav(ws.run({"keys.txt"}, keys));
    ASSERT_EQ(script.status, 2) << script.err;
    test::Screen expected = test::read_screen(ws.screen_file());

    ASSERT_NO_FATAL_FAILURE(start_editor("keys.txt"));
    xdotool({"key", "F10"});
    xdotool({"type", "--delay", "30", "ab"});
    xdotool({"key", "Tab", "ctrl+i", "shift+Tab", "Home", "ctrl+d", "ctrl+v", "ctrl+v", "ctrl+z",
             "ctrl+y", "ctrl+z", "Home", "Delete", "F5", "ctrl+f", "Escape"});
    WindowImage image;
    EXPECT_EQ(wait_for_screen(expected, image), 0) << "pixels that differ from the script host's";
    // Unsaved text: F3 asks, n ends without writing.
    xdotool({"key", "F3"});
    xdotool({"key", "n"});
    EXPECT_EQ(hosts_test::wait_exit(editor, 10000), 0);
    editor = -1;
    EXPECT_FALSE(test::file_exists(ws.work + "/keys.txt"));
}

TEST_F(WindowHost, ShowsTheGuideWithKanaBeingComposedAndSavesAScreenshot) {
    // The build's font, dictionary and 8 x 8 set, on a copy of its drive C:
    // so that nothing here can change the build's own files.
    drive_c = ws.dir.file("build_c");
    charset = "";
    ASSERT_EQ(hosts_test::run({"cp", "-R", TAV_DRIVE_C, drive_c}, {}).status, 0);
    std::string guide = test::read_file(TAV_SOURCE_DIR "/samples/GUIDE.TXT");
    test::write_file(ws.work + "/GUIDE.TXT", guide);

    test::RunResult start = test::run_tav(script("GUIDE.TXT", ""));
    ASSERT_EQ(start.status, 2) << start.err;
    test::Screen start_screen = test::read_screen(ws.screen_file());
    test::RunResult composed = test::run_tav(script("GUIDE.TXT", "\"nihongo\""));
    ASSERT_EQ(composed.status, 2) << composed.err;
    test::Screen expected = test::read_screen(ws.screen_file());
    test::RunResult abandoned = test::run_tav(script("GUIDE.TXT", "\"nihongo\" Esc"));
    ASSERT_EQ(abandoned.status, 2) << abandoned.err;
    test::Screen after_esc = test::read_screen(ws.screen_file());
    // The composition changes the status row and nothing above it.
    const int status_y = test::row_y(11);
    EXPECT_TRUE(std::equal(start_screen.bits.begin(), start_screen.bits.begin() + status_y * 80,
                           expected.bits.begin()));
    EXPECT_FALSE(std::equal(start_screen.bits.begin() + status_y * 80, start_screen.bits.end(),
                            expected.bits.begin() + status_y * 80));
    EXPECT_FALSE(test::area_blank(expected, 0, 0, 639, status_y - 1)) << "no text shown";
    EXPECT_FALSE(test::area_blank(expected, 0, status_y, 639, 199)) << "no composition shown";
    EXPECT_TRUE(std::equal(start_screen.bits.begin(), start_screen.bits.begin() + status_y * 80,
                           after_esc.bits.begin()));
    EXPECT_TRUE(test::area_blank(after_esc, 0, status_y, 639, 199)) << "Esc leaves the status row";

    ASSERT_NO_FATAL_FAILURE(start_editor("GUIDE.TXT"));
    xdotool({"type", "--delay", "30", "nihongo"});
    WindowImage image;
    EXPECT_EQ(wait_for_screen(expected, image), 0) << "pixels that differ from the script host's";
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 960);
    // The picture fills the 4:3 window in two colours: white text on black.
    int white = 0;
    for (std::uint32_t c : image.rgb) {
        ASSERT_TRUE(c == 0x000000 || c == 0xFFFFFF) << std::hex << c;
        white += c == 0xFFFFFF;
    }
    EXPECT_GT(white, 1280 * 960 / 50) << "the window is nearly blank";

    // Only a screen that passed the checks above is kept.
    const char* dir = std::getenv("TAV_SCREENSHOT_DIR");
    if (dir != nullptr && !HasFailure()) {
        mkdir(dir, 0755);
        std::string path = std::string(dir) + "/window.png";
        EXPECT_TRUE(write_png(image, path)) << path;
    }

    // Esc abandons the composition, and F3 ends the program on the text as
    // it was: nothing is written.
    xdotool({"key", "Escape"});
    EXPECT_EQ(wait_for_screen(after_esc, image), 0) << "after Esc";
    xdotool({"key", "F3"});
    EXPECT_EQ(hosts_test::wait_exit(editor, 10000), 0);
    editor = -1;
    EXPECT_EQ(test::read_file(ws.work + "/GUIDE.TXT"), guide);
}

}  // namespace

namespace {

// Closing the window reaches the editor as a quit event, as SIGTERM does;
// it must ask about unsaved text even in the middle of a composition or a
// conversion, which take no command keys themselves.
TEST_F(WindowHost, QuittingWhileComposingStillAsksAboutUnsavedText) {
    test::write_file(ws.work + "/doc.txt", "old");
    // The prompt's screen through the script host: edited text, the kana
    // composition and its conversion left, the quit question shown.
    test::RunResult script =
        test::run_tav(ws.run({"doc.txt"}, "F10 \"x\" F10 \"kaita\" Space Esc Esc F3"));
    ASSERT_EQ(script.status, 2) << script.err;
    test::Screen expected = test::read_screen(ws.screen_file());

    ASSERT_NO_FATAL_FAILURE(start_editor("doc.txt"));
    xdotool({"key", "F10"});
    xdotool({"type", "--delay", "30", "x"});
    xdotool({"key", "F10"});
    xdotool({"type", "--delay", "30", "kaita"});
    xdotool({"key", "space"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(editor, SIGTERM), 0);
    WindowImage image;
    EXPECT_EQ(wait_for_screen(expected, image), 0) << "the quit question";
    xdotool({"key", "n"});
    EXPECT_EQ(hosts_test::wait_exit(editor, 10000), 0);
    editor = -1;
    EXPECT_EQ(test::read_file(ws.work + "/doc.txt"), "old");
}

// A recovery copy left by an editor that ended with its text unsaved is
// offered in a message box before anything is typed; Recover opens it as
// the unsaved text, which F3 then asks about.
TEST_F(WindowHost, OffersARecoveryCopyInAMessageBox) {
    test::write_file(ws.work + "/doc.txt", "old");
    test::Run left = script("doc.txt", "F10 \"new \"");
    left.env["XDG_STATE_HOME"] = window_state();
    ASSERT_EQ(test::run_tav(left).status, 2);
    std::filesystem::copy(window_state(), reference_state(),
                          std::filesystem::copy_options::recursive);

    spawn_editor("doc.txt");
    // The box's title is UTF-8, which xdotool's search does not read.
    std::string box;
    EXPECT_TRUE(hosts_test::eventually(
        20000,
        [&] {
            std::string tree = hosts_test::run({"xwininfo", "-root", "-tree"}, x_env()).out;
            std::size_t at = tree.find(" \"TAV: recovery copy\"");
            if (at == std::string::npos) return false;
            std::size_t start = tree.rfind("0x", at);
            box = std::to_string(std::stoul(tree.substr(start, at - start), nullptr, 16));
            return true;
        }))
        << "no message box; the editor printed: " << test::read_file(ws.dir.file("editor.log"));
    ASSERT_FALSE(box.empty());
    xdotool({"key", "--window", box, "Return"});
    ASSERT_NO_FATAL_FAILURE(take_editor_window("doc.txt", "recover"));
    xdotool({"key", "F3"});
    xdotool({"key", "y"});
    EXPECT_EQ(hosts_test::wait_exit(editor, 10000), 0);
    editor = -1;
    EXPECT_EQ(test::read_file(ws.work + "/doc.txt"), "new old");
    EXPECT_TRUE(std::filesystem::is_empty(window_state() + "/tav/recovery"));
}

TEST_F(WindowHost, QuittingWhileComposingUnchangedTextEnds) {
    ASSERT_NO_FATAL_FAILURE(start_editor("new.txt"));
    xdotool({"type", "--delay", "30", "nihon"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(editor, SIGTERM), 0);
    EXPECT_EQ(hosts_test::wait_exit(editor, 10000), 0);
    editor = -1;
    EXPECT_FALSE(test::file_exists(ws.work + "/new.txt"));
}

}  // namespace

namespace {

// ---- closing the window ----

// The window's close button, or the desktop asking the window to close,
// sends it WM_DELETE_WINDOW; that is F3: with unsaved text the quit question
// comes on the status row and takes F3's answers.
TEST_F(WindowHost, ClosingTheWindowAsksAboutUnsavedTextAsF3Does) {
    test::write_file(ws.work + "/doc.txt", "old");
    test::RunResult asked = test::run_tav(ws.run({"doc.txt"}, "F10 \"x\" F3"));
    ASSERT_EQ(asked.status, 2) << asked.err;
    const test::Screen question = test::read_screen(ws.screen_file());
    test::RunResult declined = test::run_tav(ws.run({"doc.txt"}, "F10 \"x\" F3 Esc"));
    ASSERT_EQ(declined.status, 2) << declined.err;
    const test::Screen editing = test::read_screen(ws.screen_file());

    ASSERT_NO_FATAL_FAILURE(start_editor("doc.txt"));
    xdotool({"key", "F10"});
    xdotool({"type", "--delay", "30", "x"});
    ASSERT_TRUE(hosts_test::request_window_close(display, window));
    WindowImage image;
    EXPECT_EQ(wait_for_screen(question, image), 0) << "the quit question";

    // A second request while the question waits changes nothing.
    ASSERT_TRUE(hosts_test::request_window_close(display, window));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(wait_for_screen(question, image), 0) << "the question after a second request";
    EXPECT_EQ(hosts_test::wait_exit(editor, 0), -1) << "the editor has ended";

    // Esc goes on editing; the next request asks again, and y saves.
    xdotool({"key", "Escape"});
    EXPECT_EQ(wait_for_screen(editing, image), 0) << "editing after Esc";
    ASSERT_TRUE(hosts_test::request_window_close(display, window));
    EXPECT_EQ(wait_for_screen(question, image), 0) << "asked again";
    xdotool({"key", "y"});
    EXPECT_EQ(hosts_test::wait_exit(editor, 10000), 0);
    editor = -1;
    EXPECT_EQ(test::read_file(ws.work + "/doc.txt"), "xold");
}

TEST_F(WindowHost, ClosingTheWindowWithNothingUnsavedEnds) {
    ASSERT_NO_FATAL_FAILURE(start_editor("new.txt"));
    ASSERT_TRUE(hosts_test::request_window_close(display, window));
    EXPECT_EQ(hosts_test::wait_exit(editor, 10000), 0);
    editor = -1;
    EXPECT_FALSE(test::file_exists(ws.work + "/new.txt"));
}

}  // namespace

namespace {

// ---- keyboard layouts ----------------------------------------------------------------

// A key script's quoted text for `bytes`.
std::string quoted(const std::string& bytes) {
    std::string q = "\"";
    for (char c : bytes) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

std::vector<std::string> split(const std::string& words) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t end = words.find(' ', start);
        if (end == std::string::npos) end = words.size();
        if (end > start) out.push_back(words.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

struct LayoutCase {
    const char* name;
    const char* setxkbmap;  // its arguments
    const char* keys;       // xdotool key names (a number is an X key code), typed in direct input
    std::string typed;      // the bytes they give
};

// Every layout types the characters printed on its keys, at every level,
// dead keys included; characters the editor lacks are dropped.
const LayoutCase layout_cases[] = {
    {"us", "-model pc105 -layout us",
     "a z y q w m comma semicolon 1 2 at quotedbl ampersand slash parenleft equal question "
     "bracketleft bracketright braceleft braceright backslash bar asciitilde grave asciicircum "
     "underscore plus colon apostrophe less greater numbersign dollar",
     "azyqwm,;12@\"&/(=?[]{}\\|~`^_+:'<>#$"},
    {"de", "-model pc105 -layout de",
     "a z y q w m comma semicolon 1 2 at quotedbl ampersand slash parenleft equal question "
     "bracketleft bracketright braceleft braceright backslash bar asciitilde underscore plus "
     "colon apostrophe less greater numbersign dollar "
     "dead_circumflex space dead_grave space dead_acute e dead_circumflex o dead_circumflex q "
     "adiaeresis odiaeresis udiaeresis ssharp EuroSign section",
     "azyqwm,;12@\"&/(=?[]{}\\|~_+:'<>#$^`eoq"},
    {"fr", "-model pc105 -layout fr",
     "a z y q w m comma semicolon 1 2 at quotedbl ampersand slash parenleft equal question "
     "bracketleft bracketright braceleft braceright backslash bar asciitilde grave asciicircum "
     "underscore plus colon apostrophe less greater numbersign dollar minus "
     "dead_circumflex e dead_diaeresis i dead_circumflex space "
     "eacute egrave ccedilla agrave ugrave sterling",
     "azyqwm,;12@\"&/(=?[]{}\\|~`^_+:'<>#$-ei^"},
    {"jp", "-model jp106 -layout jp",
     "a z y q w m comma semicolon 1 2 at quotedbl ampersand slash parenleft equal question "
     "bracketleft bracketright braceleft braceright bar asciitilde grave asciicircum underscore "
     "plus colon apostrophe less greater numbersign dollar "
     "132 shift+132 97 shift+97",
     "azyqwm,;12@\"&/(=?[]{}|~`^_+:'<>#$\\|\\_"},
};

class WindowLayouts : public WindowHost {
  protected:
    void SetUp() override {
        for (const char* tool : {"setxkbmap", "xkbcomp"}) {
            if (!hosts_test::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        WindowHost::SetUp();
    }

    void set_layout(const LayoutCase& layout) {
        std::vector<std::string> argv = {"setxkbmap"};
        for (const std::string& a : split(layout.setxkbmap)) argv.push_back(a);
        hosts_test::Output set;
        // A server just started may still refuse the keymap for a moment.
        hosts_test::eventually(10000, [&] {
            set = hosts_test::run(argv, x_env());
            return set.status == 0;
        });
        ASSERT_EQ(set.status, 0) << layout.name << ": " << set.out;
        // xdotool types a key name missing from the layout by remapping a
        // spare key for a moment, which would test nothing: every name used
        // must be on the layout's own keys.
        auto keymap = hosts_test::run({"xkbcomp", "-xkb", display, "-"}, x_env());
        ASSERT_EQ(keymap.status, 0);
        for (const std::string& key : split(layout.keys)) {
            std::string name = key.substr(key.rfind('+') + 1);
            if (name.size() > 1 && name.find_first_not_of("0123456789") == std::string::npos)
                continue;  // a key code
            bool found = false;
            for (std::size_t at = keymap.out.find(name); at != std::string::npos && !found;
                 at = keymap.out.find(name, at + 1)) {
                char before = at > 0 ? keymap.out[at - 1] : ' ';
                char after =
                    at + name.size() < keymap.out.size() ? keymap.out[at + name.size()] : ' ';
                found = !std::isalnum(static_cast<unsigned char>(before)) && before != '_' &&
                        !std::isalnum(static_cast<unsigned char>(after)) && after != '_';
            }
            ASSERT_TRUE(found) << name << " is not on the " << layout.name << " layout";
        }
    }

    void keys(const std::string& names) {
        std::vector<std::string> argv = {"key", "--delay", "40"};
        for (const std::string& k : split(names)) argv.push_back(k);
        xdotool(argv);
    }

    std::string saved(const std::string& name) {
        std::string path = ws.work + "/" + name;
        std::string bytes;
        hosts_test::eventually(10000, [&] {
            if (!test::file_exists(path)) return false;
            bytes = test::read_file(path);
            return true;
        });
        return bytes;
    }
};

TEST_F(WindowLayouts, EachLayoutTypesItsCharactersAndRomajiAndSavesWithY) {
    for (const LayoutCase& layout : layout_cases) {
        SCOPED_TRACE(layout.name);
        std::string document = std::string(layout.name) + ".txt";
        // What the script host, typing on a US keyboard, saves for the same
        // characters: romaji with brackets and a full stop in kana input,
        // then the layout's characters in direct input.
        std::string script_keys = "\"kyou[ha].\" Enter F10 " + quoted(layout.typed) + " F2 \"y\"";
        test::RunResult script = test::run_tav(ws.run({"x" + document}, script_keys));
        ASSERT_EQ(script.status, 2) << script.err;
        std::string expected = test::read_file(ws.work + "/x" + document);
        ASSERT_FALSE(expected.empty());

        ASSERT_NO_FATAL_FAILURE(set_layout(layout));
        ASSERT_NO_FATAL_FAILURE(start_editor(document));
        keys("k y o u bracketleft h a bracketright period Return F10");
        keys(layout.keys);
        keys("F2 y");
        EXPECT_EQ(saved(document), expected);
        keys("F3");
        EXPECT_EQ(hosts_test::wait_exit(editor, 10000), 0);
        editor = -1;
    }
}

TEST_F(WindowLayouts, JapaneseKeysSwitchConvertAndTurnKana) {
    ASSERT_NO_FATAL_FAILURE(set_layout(layout_cases[3]));
    // The same through the script host with the keys they stand for:
    // 変換 = Space, 無変換 = F7, 半角/全角 and カタカナ/ひらがな = F10.
    // In a composition: かい converted to 貝, かな turned into katakana, a
    // switch of input while composing; outside one: 無変換 types nothing,
    // 変換 a space, the switches change the input.
    const char* script_keys =
        "\"kai\" Space Enter \"kana\" F7 Enter F7 Space F10 \"ka\" F10 \"ka\" Enter "
        "\"ka\" F10 Enter F10 \"x\" F10 \"ka\" Enter F2 \"y\"";
    test::RunResult script = test::run_tav(ws.run({"expected.txt"}, script_keys));
    ASSERT_EQ(script.status, 2) << script.err;
    std::string expected = test::read_file(ws.work + "/expected.txt");
    // 貝, then カナ: the conversion and the katakana did happen.
    ASSERT_EQ(expected.substr(0, 6), "\x8A\x4C\x83\x4A\x83\x69");

    ASSERT_NO_FATAL_FAILURE(start_editor("jp.txt"));
    keys("k a i Henkan_Mode Return k a n a Muhenkan Return Muhenkan Henkan_Mode");
    keys("Zenkaku_Hankaku k a Hiragana_Katakana k a Return");
    keys("k a Zenkaku_Hankaku Return Hiragana_Katakana x Zenkaku_Hankaku k a Return F2 y");
    EXPECT_EQ(saved("jp.txt"), expected);
    keys("F3");
    EXPECT_EQ(hosts_test::wait_exit(editor, 10000), 0);
    editor = -1;
}

// ---- the window's size ---------------------------------------------------------------

class WindowOn1366x768 : public WindowHost {
  protected:
    WindowOn1366x768() { screen = "1366x768x24"; }
};

class WindowOn3840x2160 : public WindowHost {
  protected:
    WindowOn3840x2160() { screen = "3840x2160x24"; }
};

TEST_F(WindowOn1366x768, OpensAt640x480InTheMiddle) {
    ASSERT_NO_FATAL_FAILURE(start_editor("size.txt"));
    WindowImage image;
    ASSERT_TRUE(capture(image));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    auto geometry = hosts_test::run({"xdotool", "getwindowgeometry", window}, x_env());
    EXPECT_NE(geometry.out.find("Position: 363,144"), std::string::npos) << geometry.out;
}

TEST_F(WindowOn3840x2160, OpensAtFourTimes640x480) {
    ASSERT_NO_FATAL_FAILURE(start_editor("size.txt"));
    WindowImage image;
    ASSERT_TRUE(capture(image));
    EXPECT_EQ(image.width, 2560);
    EXPECT_EQ(image.height, 1920);
}

}  // namespace

// The icon the window gives the window manager (_NET_WM_ICON, as xprop reads
// it): the build's 64-pixel picture (icons/tav-64.png) pixel for pixel,
// white on black, fully opaque.
TEST_F(WindowHost, GivesTheWindowManagerTheBuildsIcon) {
    if (!hosts_test::on_path("xprop")) GTEST_SKIP() << "xprop is not installed";
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    const std::string png_path = std::string(TAV_BUILD_DIR) + "/icons/tav-64.png";
    ASSERT_TRUE(png_image_begin_read_from_file(&png, png_path.c_str())) << png_path;
    png.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> grey(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, grey.data(), 0, nullptr));
    ASSERT_EQ(png.width, 64u);

    start_editor("ICON.TXT");
    auto r = hosts_test::run({"xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"}, x_env());
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::uint32_t> values;
    std::size_t at = r.out.find('=');
    ASSERT_NE(at, std::string::npos) << "the window has no icon: " << r.out;
    for (const char* p = r.out.c_str() + at + 1; *p != '\0';) {
        char* end = nullptr;
        unsigned long v = std::strtoul(p, &end, 10);
        if (end == p) break;
        values.push_back(static_cast<std::uint32_t>(v));
        p = end;
        while (*p == ',' || *p == ' ') ++p;
    }
    ASSERT_GE(values.size(), 2u) << r.out;
    ASSERT_EQ(values[0], 64u);
    ASSERT_EQ(values[1], 64u);
    ASSERT_EQ(values.size(), 2u + 64 * 64) << "one icon of 64 x 64 pixels";
    int wrong = 0;
    for (std::size_t i = 0; i < grey.size(); ++i) {
        const std::uint32_t want = grey[i] == 0xFF ? 0xFFFFFFFFu : 0xFF000000u;
        if (values[2 + i] != want && wrong++ < 5)
            ADD_FAILURE() << "icon pixel (" << i % 64 << ", " << i / 64 << ") is " << std::hex
                          << values[2 + i];
    }
    EXPECT_EQ(wrong, 0);
    // The class the desktop entry's StartupWMClass names for tav-edit is the
    // program's name: here tav.
    r = hosts_test::run({"xprop", "-id", window, "WM_CLASS"}, x_env());
    EXPECT_NE(r.out.find("\"tav\""), std::string::npos) << r.out;
    xdotool({"key", "F3"});
}

// The desktop's clipboard (the X clipboard, through xclip): Ctrl+Shift+V and
// Shift+Insert paste it as text in either input mode, Ctrl+V stays the
// editor's line paste, and a copied line goes onto it.
TEST_F(WindowHost, PastesFromAndCopiesToTheDesktopsClipboard) {
    if (!hosts_test::on_path("xclip")) GTEST_SKIP() << "xclip is not installed";
    const auto set_clipboard = [&](const std::string& text) {
        const std::string file = ws.dir.file("clip.txt");
        test::write_file(file, text);
        // xclip stays as the selection's owner until another takes it.
        ASSERT_EQ(hosts_test::run({"xclip", "-selection", "clipboard", "-i", file}, x_env()).status,
                  0);
    };
    const auto clipboard = [&] {
        return hosts_test::run({"xclip", "-selection", "clipboard", "-o"}, x_env()).out;
    };
    ASSERT_NO_FATAL_FAILURE(start_editor("doc.txt"));
    set_clipboard("日本語\nkana");
    xdotool({"key", "ctrl+shift+v"});  // kana input: no composition
    xdotool({"key", "F10"});
    set_clipboard("\nshift");
    xdotool({"key", "shift+Insert"});
    xdotool({"key", "F2"});
    xdotool({"key", "y"});
    const std::string document = ws.work + "/doc.txt";
    const std::string pasted = test::sjis("日本語\r\nkana\r\nshift");
    EXPECT_TRUE(hosts_test::eventually(
        10000, [&] { return test::file_exists(document) && test::read_file(document) == pasted; }))
        << "the saved file: "
        << (test::file_exists(document) ? test::hex(test::read_file(document)) : "none");

    // Ctrl+C on the first line: onto the desktop's clipboard as UTF-8 with LF.
    xdotool({"key", "ctrl+t"});
    xdotool({"key", "ctrl+c"});
    std::string got;
    EXPECT_TRUE(hosts_test::eventually(10000, [&] {
        got = clipboard();
        return got == "日本語\n";
    })) << got;
    // Ctrl+V is still the editor's own line paste.
    xdotool({"key", "ctrl+v"});
    xdotool({"key", "F2"});
    xdotool({"key", "y"});
    EXPECT_TRUE(hosts_test::eventually(10000, [&] {
        return test::read_file(document) == test::sjis("日本語\r\n") + pasted;
    })) << test::hex(test::read_file(document));
    xdotool({"key", "F3"});
    EXPECT_EQ(hosts_test::wait_exit(editor, 10000), 0);
    editor = -1;
}
