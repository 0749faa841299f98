// Running the programs the interactive hosts' tests need (Xvfb, xdotool,
// xwd, tmux and the editor itself) with bounded waits: every child is
// started with its own environment and killed when its time is up.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace hosts_test {

using Clock = std::chrono::steady_clock;
using Env = std::map<std::string, std::string>;  // set (value) or removed (empty value)

inline bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The environment of this process with `changes` applied; the editor's own
// TAV_KEYS, TAV_SCREEN and TAV_HOST are never inherited.
inline std::vector<std::string> child_environment(const Env& changes) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::size_t eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env.erase("TAV_KEYS");
    env.erase("TAV_SCREEN");
    env.erase("TAV_HOST");
    for (const auto& [name, value] : changes) {
        if (value.empty()) {
            env.erase(name);
        } else {
            env[name] = value;
        }
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : env) out.push_back(name + "=" + value);
    return out;
}

// Starts `argv` in `cwd`; its standard output and error go to `out_fd`
// (or /dev/null when -1), standard input from /dev/null. `keep_fd` stays open
// in the child.
inline pid_t spawn(const std::vector<std::string>& argv, const Env& changes,
                   const std::string& cwd = "", int out_fd = -1, int keep_fd = -1) {
    std::vector<std::string> env_strings = child_environment(changes);
    std::vector<std::string> args = argv;
    pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(out_fd >= 0 ? out_fd : null_fd, 1);
    dup2(out_fd >= 0 ? out_fd : null_fd, 2);
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keep_fd) close(fd);
    }
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> a;
    for (auto& s : args) a.push_back(s.data());
    a.push_back(nullptr);
    std::vector<char*> e;
    for (auto& s : env_strings) e.push_back(s.data());
    e.push_back(nullptr);
    execvpe(a[0], a.data(), e.data());
    _exit(127);
}

// Waits for `pid` at most `ms`; its exit status (128 + signal), or -1 when
// it is still running.
inline int wait_exit(pid_t pid, int ms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        }
        if (got < 0) return -2;
        if (Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Ends a child this test started (and what it started), and reaps it:
// SIGTERM first, so that a server cleans up after itself, then SIGKILL.
inline void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);
    if (wait_exit(pid, 3000) >= 0) return;
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

struct Output {
    int status = -1;  // -1 when it ran out of time
    std::string out;
};

// Runs a short command to its end (at most `ms`) and gives its output.
inline Output run(const std::vector<std::string>& argv, const Env& changes, int ms = 10000) {
    Output result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    pid_t pid = spawn(argv, changes, "", fds[1]);
    close(fds[1]);
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    char buffer[4096];
    for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    result.status = wait_exit(pid, static_cast<int>(left > 0 ? left : 0));
    if (result.status == -1) stop(pid);
    return result;
}

// The process whose parent is `parent` and whose name (as /proc/PID/stat
// gives it) is `name`, or -1 when there is none.
inline int child_process(int parent, const std::string& name) {
    DIR* proc = opendir("/proc");
    int found = -1;
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        int pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string state;
        int ppid = 0;
        fields >> state >> ppid;
        if (ppid == parent && text.find("(" + name + ")") != std::string::npos) found = pid;
    }
    if (proc) closedir(proc);
    return found;
}

// The state letter of process `pid` (R, S, T, Z…), '-' when it is gone.
inline char process_state(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '-' : text[close + 2];
}

// Starts an X server of the test's own (Xvfb, its messages to `log_path`)
// with a screen of `screen` ("1024x768x24"); `display` becomes ":N", or
// stays empty when it did not start. -noreset: the keyboard layout a test
// sets stays when its last client leaves.
inline pid_t start_xvfb(const std::string& log_path, const std::string& screen,
                        std::string& display) {
    display.clear();
    int fds[2];
    if (pipe(fds) != 0) return -1;
    int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                       "-nolisten", "tcp", "-noreset"},
                      {}, "", log, fds[1]);
    close(log);
    close(fds[1]);
    // Xvfb writes the number and then the line end in two writes, and
    // ends when the second finds the pipe closed: read the whole line.
    std::string number;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char chunk[16];
        ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0) break;
        number.append(chunk, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') != std::string::npos) display = ":" + number.substr(0, number.find('\n'));
    return pid;
}

// Calls `done` every 100 ms until it gives true or `ms` have passed.
template <typename Check>
bool eventually(int ms, Check done) {
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// A tmux server of a test's own, reached through its socket, with one pane
// named "tav": the terminal host's tests type into it and read it back.
struct TmuxPane {
    std::string socket;  // the server's socket
    std::string conf;    // its configuration file
    bool server = false;

    Output tmux(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {"tmux", "-S", socket, "-f", conf};
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv, {{"TMUX", ""}, {"LANG", "C.UTF-8"}}, 10000);
    }

    // A pane of `columns` x `lines` running `command` in a new server.
    void start(const std::string& command, const std::string& columns = "80",
               const std::string& lines = "12") {
        auto r = tmux({"new-session", "-d", "-x", columns, "-y", lines, "-s", "tav", command});
        ASSERT_EQ(r.status, 0) << r.out;
        server = true;
    }

    void stop() {
        if (server) tmux({"kill-server"});
        server = false;
    }

    // The pane's first `count` lines as they read now.
    std::vector<std::string> pane(std::size_t count = 12) const {
        auto r = tmux({"capture-pane", "-p", "-t", "tav"});
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        lines.resize(count);
        return lines;
    }

    // Waits until pane line `row` reads `text` (trailing blanks aside).
    bool shows(int row, const std::string& text) const {
        std::string last;
        bool ok = eventually(10000, [&] {
            last = pane(static_cast<std::size_t>(row) + 1)[static_cast<std::size_t>(row)];
            while (!last.empty() && last.back() == ' ') last.pop_back();
            return last == text;
        });
        if (!ok)
            ADD_FAILURE() << "row " << row << " shows \"" << last << "\", not \"" << text << "\"";
        return ok;
    }

    void keys(const std::vector<std::string>& names) const {
        std::vector<std::string> args = {"send-keys", "-t", "tav"};
        args.insert(args.end(), names.begin(), names.end());
        ASSERT_EQ(tmux(args).status, 0);
    }
};

}  // namespace hosts_test
