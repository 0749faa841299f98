// Start-up of a full-screen program in a terminal, and its resident memory
// while it edits: the program runs on a pseudo-terminal of the same size as
// the terminal this runs in, and everything it writes is passed on to that
// terminal (so a tmux window shows it and does its share of the work).
//
// Start-up is from the child's exec (the clock read in the child just
// before execve) to the arrival of the last byte of the first picture: the
// output that comes before the program has been silent for `quiet` and
// that contains the expected text. Then the given keys are typed, one at a
// time, and VmRSS is read from /proc once the program is silent again.
//   tav_first_frame RUNS EXPECTED KEYS -- PROGRAM [ARGS...]
// prints one line: runs, median, lowest and highest start-up in µs, and the
// median resident memory in kB.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int quiet_ms = 300;       // silence that ends the first picture
constexpr int key_quiet_ms = 40;    // silence that ends the answer to a key
constexpr int give_up_ms = 10'000;  // no picture by then: the run fails

std::int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// Reads what the program writes until it has been silent for `quiet` ms
// after `expected` appeared (or `give_up_ms` passed); passes it on to
// standard output. Gives the arrival time of the last byte, or -1.
std::int64_t read_until_quiet(int master, const std::string& expected, std::string& seen,
                              int quiet) {
    std::int64_t start = now_ns();
    std::int64_t last = -1;
    for (;;) {
        bool complete = seen.find(expected) != std::string::npos;
        std::int64_t waited_ms = (now_ns() - start) / 1'000'000;
        if (!complete && waited_ms > give_up_ms) return -1;
        pollfd fd{master, POLLIN, 0};
        int n = poll(&fd, 1, complete ? quiet : 100);
        if (n == 0 && complete) return last;
        if (n <= 0) continue;
        char buffer[8192];
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) return complete ? last : -1;
        last = now_ns();
        seen.append(buffer, static_cast<std::size_t>(got));
        if (write(STDOUT_FILENO, buffer, static_cast<std::size_t>(got)) < 0) {
            // the terminal is gone; the measurement goes on
        }
    }
}

long resident_kb(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/status";
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(f);
    return kb;
}

struct Run {
    std::int64_t startup_ns = -1;
    long rss_kb = -1;
};

Run run_once(char** program, const std::string& expected, const std::string& keys) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) {
        size.ws_row = 30;
        size.ws_col = 100;
    }
    int clock_pipe[2];
    if (pipe2(clock_pipe, O_CLOEXEC) != 0) return {};
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return {};
    if (pid == 0) {
        close(clock_pipe[0]);
        std::int64_t t = now_ns();
        if (write(clock_pipe[1], &t, sizeof t) != sizeof t) _exit(126);
        execvp(program[0], program);
        _exit(127);
    }
    close(clock_pipe[1]);
    std::int64_t exec_ns = -1;
    if (read(clock_pipe[0], &exec_ns, sizeof exec_ns) != sizeof exec_ns) exec_ns = -1;
    close(clock_pipe[0]);

    Run run;
    std::string seen;
    std::int64_t frame_ns = read_until_quiet(master, expected, seen, quiet_ms);
    if (frame_ns >= 0 && exec_ns >= 0) run.startup_ns = frame_ns - exec_ns;
    for (char key : keys) {
        if (write(master, &key, 1) != 1) break;
        std::string more;
        read_until_quiet(master, "", more, key_quiet_ms);
    }
    run.rss_kb = resident_kb(pid);
    kill(pid, SIGTERM);
    std::string rest;
    read_until_quiet(master, "", rest, key_quiet_ms);
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    return run;
}

std::int64_t median(std::vector<std::int64_t> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
        std::fprintf(stderr, "usage: %s RUNS EXPECTED KEYS -- PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    int runs = std::atoi(argv[1]);
    std::string expected = argv[2];
    std::string keys = argv[3];
    std::vector<std::int64_t> startups;
    std::vector<std::int64_t> residents;
    for (int i = 0; i < runs; ++i) {
        Run r = run_once(argv + 5, expected, keys);
        if (r.startup_ns < 0) {
            std::fprintf(stderr, "first_frame: %s showed no picture with \"%s\"\n", argv[5],
                         expected.c_str());
            return 1;
        }
        startups.push_back(r.startup_ns / 1000);
        residents.push_back(r.rss_kb);
    }
    auto [low, high] = std::minmax_element(startups.begin(), startups.end());
    std::fprintf(stderr, "%d %lld %lld %lld %lld\n", runs, static_cast<long long>(median(startups)),
                 static_cast<long long>(*low), static_cast<long long>(*high),
                 static_cast<long long>(median(residents)));
    return 0;
}
