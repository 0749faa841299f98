// The DOS program's speed in DOSBox, as its user sees it: for each kind of
// key, the time from the key (sent with XTest into DOSBox's window under a
// private Xvfb) to the last change of the window's picture, which is read
// back every millisecond until it has stood still for 700 ms. DOSBox draws
// its window at the emulated adapter's refresh (about 60 times a second),
// so a figure includes up to one frame of DOSBox's own.
//   tav_dosbox_speed DRIVE CYCLES    (DRIVE: make dos's build-dos/drive)
// clang-format off
// hosts_process.h (through gtest) before Xlib, whose macros it would meet.
#include "support/hosts_process.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The window's picture, for telling one from the next.
std::vector<char> picture(Display* x, Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(x, w, &a);
    XImage* image = XGetImage(x, w, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<char> bytes(
        image->data,
        image->data + static_cast<std::ptrdiff_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return bytes;
}

// Milliseconds from pressing and releasing `keysym` (with Ctrl when asked)
// to the window's last change.
double key_to_last_change(Display* x, Window w, KeySym keysym, bool ctrl = false) {
    std::vector<char> last = picture(x, w);
    const KeyCode code = XKeysymToKeycode(x, keysym);
    const KeyCode control = XKeysymToKeycode(x, XK_Control_L);
    if (ctrl) XTestFakeKeyEvent(x, control, True, 0);
    XTestFakeKeyEvent(x, code, True, 0);
    XTestFakeKeyEvent(x, code, False, 0);
    if (ctrl) XTestFakeKeyEvent(x, control, False, 0);
    XSync(x, False);
    const auto sent = Clock::now();
    auto changed = sent;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::vector<char> now = picture(x, w);
        const auto at = Clock::now();
        if (now != last) {
            changed = at;
            last = std::move(now);
        } else if (at - changed > std::chrono::milliseconds(700) &&
                   at - sent > std::chrono::milliseconds(700)) {
            break;
        }
    }
    return std::chrono::duration<double, std::milli>(changed - sent).count();
}

struct Figures {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    void print(const char* what) const {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        std::printf("  %-38s min %6.1f  median %6.1f  max %6.1f ms  (%zu keys)\n", what, s.front(),
                    s[s.size() / 2], s.back(), s.size());
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tav_dosbox_speed DRIVE CYCLES\n");
        return 2;
    }
    const std::string drive = argv[1];
    const std::string cycles = argv[2];
    char dir_template[] = "/tmp/tav-dosbox-speed-XXXXXX";
    const std::string dir = mkdtemp(dir_template);
    const std::string c = dir + "/c";
    fs::create_directories(c);
    fs::create_directories(dir + "/home");
    fs::copy(drive, c, fs::copy_options::recursive);
    // 15000 bytes of kanji, kana and ASCII lines: room to type, and a full
    // screen to redraw at every page.
    const std::string line = "\x8A\xBF\x8E\x9A\x82\xA9\x82\xC8 kanji kana ASCII 0123456789\r\n";
    std::string text;
    while (text.size() + line.size() <= 15000) text += line;
    FILE* f = std::fopen((c + "/SPEED.TXT").c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    f = std::fopen((dir + "/dosbox.conf").c_str(), "w");
    std::fprintf(f,
                 "[sdl]\noutput=surface\nusescancodes=true\nautolock=false\n"
                 "[render]\nscaler=none\naspect=false\nframeskip=0\n[dosbox]\nmachine=cga\n"
                 "[cpu]\ncore=normal\ncputype=386\ncycles=%s\n[mixer]\nnosound=true\n"
                 "[speaker]\npcspeaker=false\ntandy=off\n[sblaster]\nsbtype=none\n"
                 "[dos]\nxms=false\nems=false\numb=false\n"
                 "[autoexec]\nmount c %s\nc:\nTAV SPEED.TXT\nexit\n",
                 cycles.c_str(), c.c_str());
    std::fclose(f);

    std::string display;
    const pid_t xvfb = hosts_test::start_xvfb(dir + "/xvfb.log", "1024x768x24", display);
    if (display.empty()) {
        std::fprintf(stderr, "tav_dosbox_speed: Xvfb did not start\n");
        return 1;
    }
    const hosts_test::Env env = {{"DISPLAY", display},
                                 {"SDL_VIDEODRIVER", "x11"},
                                 {"SDL_AUDIODRIVER", "dummy"},
                                 {"HOME", dir + "/home"}};
    const auto launched = Clock::now();
    const pid_t dosbox = hosts_test::spawn({"dosbox", "-conf", dir + "/dosbox.conf"}, env, dir);
    std::string id;
    hosts_test::eventually(15000, [&] {
        auto r = hosts_test::run({"xdotool", "search", "--all", "--pid", std::to_string(dosbox),
                                  "--name", "Program: *TAV"},
                                 env);
        id = r.out.substr(0, r.out.find('\n'));
        return !id.empty() && id.find_first_not_of("0123456789") == std::string::npos;
    });
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr || id.empty()) {
        std::fprintf(stderr, "tav_dosbox_speed: no DOSBox window running TAV\n");
        hosts_test::stop(dosbox);
        hosts_test::stop(xvfb);
        return 1;
    }
    const auto running = Clock::now();
    const Window w = static_cast<Window>(std::stoul(id));
    XWarpPointer(x, None, w, 0, 0, 0, 0, 320, 200);
    XSync(x, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));  // the start-up drawn

    std::printf(
        "DOSBox cycles=%s, machine=cga, TAV.EXE on a 15000-byte document; "
        "window shown %.2f s after launch\n",
        cycles.c_str(), std::chrono::duration<double>(running - launched).count());
    Figures typed, step, conversion, redraw, enter;
    // The cursor first: while a composition is pending, the cursor keys
    // wait. A typed letter is a kana of the composition, then committed.
    for (int i = 0; i < 8; ++i) step.add(key_to_last_change(x, w, XK_Right));
    for (int i = 0; i < 8; ++i) typed.add(key_to_last_change(x, w, XK_a));
    key_to_last_change(x, w, XK_Return);
    for (int i = 0; i < 6; ++i) {
        for (KeySym k : {KeySym{XK_k}, KeySym{XK_a}, KeySym{XK_n}, KeySym{XK_j}, KeySym{XK_i}})
            key_to_last_change(x, w, k);
        conversion.add(key_to_last_change(x, w, XK_space));
        key_to_last_change(x, w, XK_Return);
    }
    for (int i = 0; i < 6; ++i) enter.add(key_to_last_change(x, w, XK_Return));
    for (int i = 0; i < 6; ++i) redraw.add(key_to_last_change(x, w, XK_Next));
    // Delete at the cursor; lines cut, then the cuts undone and redone:
    // each lays out and redraws the rows below, as Enter does.
    Figures deleted, cut, undone, redone, found, not_found;
    for (int i = 0; i < 6; ++i) deleted.add(key_to_last_change(x, w, XK_Delete));
    for (int i = 0; i < 6; ++i) cut.add(key_to_last_change(x, w, XK_d, true));
    for (int i = 0; i < 6; ++i) undone.add(key_to_last_change(x, w, XK_z, true));
    for (int i = 0; i < 6; ++i) redone.add(key_to_last_change(x, w, XK_y, true));
    // 漢字 found (every line has it): F5 goes to the next line's.
    key_to_last_change(x, w, XK_f, true);
    for (KeySym k : {KeySym{XK_k}, KeySym{XK_a}, KeySym{XK_n}, KeySym{XK_j}, KeySym{XK_i},
                     KeySym{XK_space}, KeySym{XK_Return}, KeySym{XK_Return}})
        key_to_last_change(x, w, k);
    for (int i = 0; i < 6; ++i) found.add(key_to_last_change(x, w, XK_F5));
    // "qqq" typed directly (F10) is in no line: Enter searches the whole
    // text and says so.
    key_to_last_change(x, w, XK_F10);
    for (int i = 0; i < 6; ++i) {
        key_to_last_change(x, w, XK_f, true);
        for (int q = 0; q < 3; ++q) key_to_last_change(x, w, XK_q);
        not_found.add(key_to_last_change(x, w, XK_Return));
    }
    typed.print("typed character (a, a kana composed)");
    step.print("cursor step (Right)");
    conversion.print("Space conversion (kanji)");
    enter.print("Enter (a new line)");
    redraw.print("full redraw of the text rows (PgDn)");
    deleted.print("Delete (a character)");
    cut.print("Ctrl+D (a line cut)");
    undone.print("Ctrl+Z (a line cut undone)");
    redone.print("Ctrl+Y (the cut redone)");
    found.print("F5 (kanji found on the next line)");
    not_found.print("find with no match (Enter; 15000 bytes)");
    XCloseDisplay(x);
    hosts_test::stop(dosbox);
    hosts_test::stop(xvfb);
    fs::remove_all(dir);
    return 0;
}
