/*
 * Starts the editor as a child process with a built-up environment, collects both its output
 * streams under a deadline and turns its end into a RunResult. A Workspace supplies the files and
 * settings: its constructor lays out the drive through make_drive and make_dictionary, its run
 * method gives a Run, and run_tav executes that. Afterwards the screen and recovery helpers read
 * what the process left on disk, so the Workspace must still exist then. Failures to start travel
 * back over a separate pipe, apart from the program's own output.
 */
#include "support/run_tav.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

namespace test {

namespace {

// The steps of starting the child that can fail before the program runs.
enum class StartStep : int { become_nobody = 1, enter_directory, execute };

const char* step_text(StartStep step) {
    switch (step) {
        case StartStep::become_nobody:
            return "become user 65534";
        case StartStep::enter_directory:
            return "enter the working directory";
        case StartStep::execute:
            return "execute";
    }
    // The step arrives as a plain int from the pipe, so a number outside the enum still gets a
    // word.
    return "start";
}

// The program copied where user 65534 can run it: the build tree may lie
// under a directory that only its owner may enter (a home directory, a
// private temporary directory). The copy sits in a bin/ of its own, so the
// program does not take itself for an installed one.
struct ReachableProgram {
    TempDir dir;
    std::string path;
    explicit ReachableProgram(const std::string& binary) {
        namespace fs = std::filesystem;
        const std::string bin = dir.file("bin");
        fs::create_directory(bin);
        path = bin + "/" + fs::path(binary).filename().string();
        fs::copy_file(binary, path);
        const auto everyone_runs = fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec;
        // Mode 0755 on both directories as well as the file: without execute permission on each
        // directory, user 65534 could not reach the copy.
        for (const std::string& p : {dir.path(), bin, path}) fs::permissions(p, everyone_runs);
    }
};

}  // namespace

RunResult run_tav(const Run& run) {
    RunResult result;
    const bool as_nobody = run.unprivileged && geteuid() == 0;
    // Declared outside the branch so that the copy lasts until the child has been reaped.
    std::optional<ReachableProgram> copy;
    if (as_nobody) copy.emplace(run.binary);
    std::string script_path;
    if (run.use_keys) {
        script_path = run.cwd + "/.keys";
        write_file(script_path, run.keys);
    }
    // The child gets only these strings and inherits nothing from the test's environment. The
    // defaults for HOME and XDG_STATE_HOME are added only when run.env lacks them, so neither name
    // appears twice.
    std::vector<std::string> env_strings = {"PATH=/usr/bin:/bin"};
    if (run.env.count("HOME") == 0) env_strings.push_back("HOME=/nonexistent");
    if (run.use_keys) env_strings.push_back("TAV_KEYS=" + script_path);
    // Recovery copies go to a directory of the run's own unless the test
    // names one, never to the tester's.
    std::optional<TempDir> state;
    if (run.env.count("XDG_STATE_HOME") == 0) {
        state.emplace();
        // The directory belongs to root here, and user 65534 must be able to write in it.
        if (as_nobody) chmod(state->path().c_str(), 0777);
        env_strings.push_back("XDG_STATE_HOME=" + state->path());
    }
    for (const auto& [name, value] : run.env) env_strings.push_back(name + "=" + value);
    std::vector<std::string> arg_strings = {copy ? copy->path : run.binary};
    arg_strings.insert(arg_strings.end(), run.args.begin(), run.args.end());

    int out_pipe[2];
    int err_pipe[2];
    int step_pipe[2];  // the step that failed and its errno; closed by a successful exec
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0 || pipe2(step_pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make the pipes to run " << run.binary;
        return result;
    }
    pid_t pid = fork();
    if (pid == 0) {
        auto fail = [&step_pipe](StartStep step) {
            // errno is taken before another call can change it. Both ints go in one small write,
            // which a pipe keeps whole.
            const int report[2] = {static_cast<int>(step), errno};
            ssize_t ignored = write(step_pipe[1], report, sizeof report);
            (void)ignored;
            // _exit skips the exit handlers and buffered output that fork copied from the test
            // process.
            _exit(127);
        };
        std::vector<char*> argv;
        for (auto& a : arg_strings) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env_strings) envp.push_back(e.data());
        envp.push_back(nullptr);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        int null_in = open("/dev/null", O_RDONLY);
        dup2(null_in, 0);
        close(out_pipe[0]);
        close(err_pipe[0]);
        close(step_pipe[0]);
        // The groups go first, because after setuid the child may no longer change them. The
        // directory is entered afterwards, so that its permissions are checked for user 65534.
        if (as_nobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            fail(StartStep::become_nobody);
        if (chdir(run.cwd.c_str()) != 0) fail(StartStep::enter_directory);
        execve(argv[0], argv.data(), envp.data());
        fail(StartStep::execute);
    }
    // The parent must drop its write ends, or its reads would never see the end of the streams.
    close(out_pipe[1]);
    close(err_pipe[1]);
    close(step_pipe[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeout_seconds);
    // Both streams are drained together: a child blocked on a full error pipe would never finish
    // its standard output.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    int open_fds = 2;
    char buffer[4096];
    while (open_fds > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            kill(pid, SIGKILL);
            result.timed_out = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(std::min<long long>(left, 1000))) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe with no data left may report only POLLHUP; it still has to be read,
            // since the 0 from read is what closes it here.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                // poll skips negative descriptors, so the other stream can go on alone.
                fds[i].fd = -1;
                --open_fds;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    // A child killed at the deadline is reaped here too and gives 128 + 9 = 137, with timed_out
    // set.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
    // A program that never ran is said as such, not left to fail whatever
    // the test expected of its output.
    int report[2] = {};
    // By now the write ends are closed, so the read does not block: a successful exec leaves
    // nothing to read, a failed step leaves the two ints.
    if (read(step_pipe[0], report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
        result.started = false;
        ADD_FAILURE() << "could not " << step_text(static_cast<StartStep>(report[0])) << " ("
                      << std::strerror(report[1]) << ") to run " << arg_strings[0]
                      << (as_nobody ? " as user 65534" : "") << " in " << run.cwd;
    }
    close(step_pipe[0]);
    return result;
}

void open_to_everyone(const std::string& path) {
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::all, fs::perm_options::add);
    for (auto& entry : fs::recursive_directory_iterator(path)) {
        fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    }
}

void make_dictionary(const std::vector<std::string>& lines, std::string& index,
                     std::string& dictionary) {
    // The map hands out the groups in ascending byte order of their keys, so the index records
    // come out sorted as well.
    std::map<std::string, std::vector<std::string>> groups;
    for (const auto& line : lines) groups[line.substr(0, 2)].push_back(line);
    index.clear();
    dictionary.clear();
    // A record is six bytes, low byte first: two of key, four of offset into the dictionary.
    auto put_record = [&index](unsigned key, std::size_t offset) {
        index.push_back(static_cast<char>(key & 0xFF));
        index.push_back(static_cast<char>(key >> 8));
        for (int i = 0; i < 4; ++i) index.push_back(static_cast<char>((offset >> (8 * i)) & 0xFF));
    };
    for (auto& [key, group] : groups) {
        std::sort(group.begin(), group.end(), [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(
                a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                    // Compared as unsigned, 'i' (0x69) sorts before 0x82; a signed char would make
                    // 0x82 negative and reverse them.
                    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                });
        });
        // The first byte is the high one: 0x82 0xA9 gives 0x82A9, stored as A9 82. A one-byte line
        // has 0 as its low byte.
        unsigned k = static_cast<unsigned char>(key[0]) * 256U +
                     (key.size() > 1 ? static_cast<unsigned char>(key[1]) : 0U);
        put_record(k, dictionary.size());
        for (const auto& line : group) dictionary += line + "\n";
    }
    // The two lines of Workspace share one group and take 10 and 12 bytes with their line feeds,
    // so the index holds 0x82A9 at offset 0 and this record at 22. With no lines it is the only
    // record, at offset 0.
    put_record(0xFFFF, dictionary.size());
}

void make_drive(const std::string& root, const DriveFiles& files) {
    std::filesystem::create_directories(root + "/font");
    std::filesystem::create_directories(root + "/dic");
    if (files.with_font) write_file(root + "/font/FONT.14", files.font);
    std::string index;
    std::string dictionary;
    // Both files are always built together; the flags only decide which are written, so a test can
    // leave one out while the other stays unchanged.
    make_dictionary(files.dictionary, index, dictionary);
    if (files.with_index) write_file(root + "/dic/JISYO.IDX", index);
    if (files.with_dictionary) write_file(root + "/dic/JISYO.DIC", dictionary);
}

Workspace::Workspace() {
    drive_c = dir.file("drive_c");
    work = dir.file("work");
    charset = dir.file("charset.bin");
    std::filesystem::create_directories(work);
    write_file(charset, fixture_charset());
    DriveFiles files;
    files.font = fixture_font(6879);
    // かい /貝/  and かi /書/欠/: a reading and an okurigana entry.
    files.dictionary = {"\x82\xA9\x82\xA2 /\x8A\x4C/", "\x82\xA9i /\x8F\x91/\x8C\x87/"};
    make_drive(drive_c, files);
}

std::vector<std::string> recovery_copies(const Workspace& ws) {
    std::vector<std::string> paths;
    std::string dir = ws.state_home() + "/tav/recovery";
    std::error_code error;
    // With the error code, a directory that does not exist gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        // A running editor's lock on its copy (left by one killed outright)
        // is no copy.
        if (entry.path().extension() != ".lock") paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string recovery_copy_text(const std::string& path) {
    std::string bytes = read_file(path);
    std::size_t end = bytes.find("\n\n");
    // The header ends at the first blank line; later blank lines belong to the text.
    return end == std::string::npos ? "(no header)" : bytes.substr(end + 2);
}

Run Workspace::run(const std::vector<std::string>& args, const std::string& keys) const {
    Run r;
    r.args = args;
    r.keys = keys;
    r.cwd = work;
    r.env["TAV_DRIVE_C"] = drive_c;
    r.env["TAV_CHARSET"] = charset;
    r.env["TAV_SCREEN"] = screen_file();
    // Naming the directory keeps run_tav from using a temporary one of its own, so recovery_copies
    // can find the copies after the run.
    r.env["XDG_STATE_HOME"] = state_home();
    return r;
}

Screen read_screen(const std::string& path) {
    Screen screen;
    // A failed expectation does not stop the function: the caller then gets whatever
    // screen_from_pbm left in the screen.
    EXPECT_TRUE(screen_from_pbm(path, screen)) << "no screen file at " << path;
    return screen;
}

Screen screen_after(const std::string& document, const std::string& keys) {
    Workspace ws;
    write_file(ws.work + "/DOC.TXT", document);
    RunResult r = run_tav(ws.run({"DOC.TXT"}, keys));
    // Status 2 is the editor still waiting when the keys ran out; any other end fails the test,
    // but the screen is read all the same.
    EXPECT_EQ(r.status, 2) << r.err;
    return read_screen(ws.screen_file());
}

std::string numbered_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += 'L';
        if (i < 10) text += '0';
        text += std::to_string(i);
        // No line end follows the last line: a count of 2 gives "L00", CR LF, "L01", and 0 gives
        // an empty text.
        if (i + 1 < count) text += "\r\n";
    }
    return text;
}

bool mark_at(const Screen& s, int x, int row) {
    // One unset pixel among the 16 is enough for false.
    for (int y = row_y(row); y < row_y(row) + 16; ++y)
        if (!s.pixel(x, y)) return false;
    return true;
}

}  // namespace test
