// The least a terminal program can pay for a key on this machine: it waits
// for the terminal with poll, reads what came and answers each read with
// the five bytes the editor writes for a letter typed into a line (an
// insertion of one cell and the letter). It ends at Ctrl+C.
//   tav_key_floor [FILE]     (the file is ignored: it stands where an
//                             editor's document would)
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>

int main() {
    termios saved{};
    const bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios raw = saved;
        cfmakeraw(&raw);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    std::array<char, 64> input{};
    for (;;) {
        pollfd wait = {STDIN_FILENO, POLLIN, 0};
        if (poll(&wait, 1, -1) < 0) continue;
        const ssize_t n = read(STDIN_FILENO, input.data(), input.size());
        if (n <= 0 || input[0] == '\003') break;
        const char answer[] = {'\033', '[', '1', '@', input[static_cast<std::size_t>(n - 1)]};
        if (write(STDOUT_FILENO, answer, sizeof answer) < 0) break;
    }
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return 0;
}
