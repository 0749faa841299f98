// Running a build of the editor through the script host, as a user's
// script would: a scratch drive C: with data files, a key script, the
// TAV_* environment the program reads, and what the process printed and
// left.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace test {

struct RunResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;  // standard output (the console)
    std::string err;  // standard error
    bool timed_out = false;
    bool started = true;  // false when the program could not be run (the test has failed)
};

struct Run {
    std::string binary = TAV_BIN;
    std::vector<std::string> args;           // after the program name
    std::string keys;                        // key script text
    std::string cwd;                         // working directory; required
    std::map<std::string, std::string> env;  // TAV_* and others, added to PATH and HOME
    bool use_keys = true;                    // set TAV_KEYS to a script of `keys`
    int timeout_seconds = 30;
    // Run as the user "nobody" when the test runs as root, so that file
    // permissions apply as they do to a user (root writes read-only files).
    // The program is then run from a copy that user can reach; the files it
    // is given must be reachable too (see open_to_everyone).
    bool unprivileged = false;
};

// Lets every user read and write everything under `path`, so that an
// unprivileged run can use a workspace made by root.
void open_to_everyone(const std::string& path);

RunResult run_tav(const Run& run);

// A drive laid out as the editor expects: font\FONT.14, dic\JISYO.IDX,
// dic\JISYO.DIC under `root`.
struct DriveFiles {
    std::string font;                     // FONT.14 bytes
    std::vector<std::string> dictionary;  // JISYO.DIC lines (Shift-JIS, without LF)
    bool with_font = true;
    bool with_index = true;
    bool with_dictionary = true;
};
void make_drive(const std::string& root, const DriveFiles& files);
// The index and dictionary files for these lines: grouped by their first
// two bytes, sorted within each group, closed by a record at the file's end.
void make_dictionary(const std::vector<std::string>& lines, std::string& index,
                     std::string& dictionary);

// A scratch directory with drive C: (fixture font and charset, a small
// dictionary), a work directory and the environment that points at them.
struct Workspace {
    TempDir dir;
    std::string drive_c;
    std::string work;     // current directory of the run
    std::string charset;  // fixture 8x8 set
    Workspace();
    Run run(const std::vector<std::string>& args, const std::string& keys) const;
    std::string screen_file() const { return dir.file("screen.pbm"); }
    // XDG_STATE_HOME of its runs: recovery copies are in tav/recovery/ under it.
    std::string state_home() const { return dir.file("state"); }
};

// The recovery copies under a workspace's state directory (full paths,
// sorted; the editors' lock files left out), and the text of one (what
// follows its header).
std::vector<std::string> recovery_copies(const Workspace& ws);
std::string recovery_copy_text(const std::string& path);

// Reads the screen file that a run left; fails the test when missing.
Screen read_screen(const std::string& path);

// The screen after the keys, with `document` as DOC.TXT; the run must still
// wait for a key after the last one.
Screen screen_after(const std::string& document, const std::string& keys);
// Lines "L00" to "L<count - 1>" joined by CR LF.
std::string numbered_lines(int count);
// Whether pixel column x is set over the 16 lines of text row `row`: the
// cursor mark stands there.
bool mark_at(const Screen& s, int x, int row);

}  // namespace test
