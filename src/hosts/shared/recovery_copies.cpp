// Recovery copies of the document: where they live, writing one (in the
// key wait and in signal handlers alike, with system calls only), reading
// and checking one, removing it. When a copy is offered back and how is
// the hosts' business; what the text is, the program's (RecoveryText).
#include "hosts/shared/recovery_copies.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "hosts/shared/user_data.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"

namespace hosts {

namespace {

// ---- state -----------------------------------------------------------------------

constexpr mode_t directory_mode = 0700;
constexpr mode_t copy_mode = 0600;
constexpr std::int64_t least_interval_ms = 1000;  // between two writes of the copy
constexpr std::int64_t settle_ms = 900;           // from a change to its copy, at most
constexpr std::size_t name_size = 256;            // bytes of a file name, terminator included
constexpr std::size_t header_size = pc::host_path_size + 128;  // bytes of a header at most
constexpr char magic_line[] = "TAV recovery copy\n";

struct Recovery {
    std::array<char, pc::host_path_size> directory{};  // the directory for copies; "" when none
    int directory_fd = -1;                             // open on it, for the *at calls
    int lock_fd = -1;      // the document's lock file, locked while this editor runs
    bool started = false;  // a document is named
    RecoveryText text;     // what the copy is made of
    std::array<char, pc::host_path_size> document{};     // the document's absolute host path
    std::array<char, name_size> name{};                  // the copy's file name in the directory
    std::array<char, name_size + 8> temp_name{};         // written first, renamed over `name`
    std::array<char, name_size + 8> signal_temp_name{};  // the same for a signal handler
    std::array<char, pc::host_path_size + name_size>
        copy_path{};                         // directory and name, for messages
    std::array<char, header_size> header{};  // magic and path lines, then the rest when written
    std::size_t prefix_length = 0;           // bytes of the magic and path lines
    bool on_disk = false;                    // the copy holds `written_length`, `written_sum`
    bool written_here = false;               // this editor wrote the copy on the disk
    // Open on the copy this editor wrote last and on the one before it,
    // which stays as `temp_name` to be written over next: -1 when none.
    int copy_fd = -1;
    int spare_fd = -1;
    std::size_t written_length = 0;
    std::uint64_t written_sum = 0;
    bool pending = false;               // keys were taken since the last write, text unsaved
    std::int64_t pending_since_ms = 0;  // when that was first seen
    std::int64_t last_write_ms = INT64_MIN / 2;  // when the copy was last written
    std::array<char, 512> late_problem{};        // a failure to say at the end, "" for none
    bool problem_said = false;                   // the one message has been given
    // A copy kept at the start moves to `kept_name` before this session's
    // first copy takes its place; `kept_note` says so at the end.
    bool keep_found_first = false;
    std::array<char, name_size + 32> kept_name{};
    std::array<char, 2 * pc::host_path_size + 2 * name_size + 128> kept_note{};
    bool kept_moved = false;  // it was moved: `kept_note` is to be said
};
Recovery recovery;

std::array<std::uint8_t, largest_file> encoded{};  // the text in its saved form
// A copy as read: header and text, one byte more to tell a longer file.
std::array<std::uint8_t, header_size + largest_file + 1> read_back{};
RecoveryCopy found;
RecoveryCopy in_use;  // another editor's copy, as start_recovery found it
std::array<char, 160> found_problem{};

// ---- small helpers -----------------------------------------------------------------

std::int64_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// FNV-1a, 64 bits.
std::uint64_t checksum_of(const std::uint8_t* bytes, std::size_t n) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Appends `text` at `at` of `out` (of `size`); false when it does not fit.
bool put(char* out, std::size_t size, std::size_t& at, const char* text, std::size_t n) {
    if (at + n >= size) return false;
    std::memcpy(out + at, text, n);
    at += n;
    out[at] = '\0';
    return true;
}

bool put_decimal(char* out, std::size_t size, std::size_t& at, std::uint64_t value) {
    std::array<char, 24> digits{};
    std::size_t n = 0;
    do {
        digits[digits.size() - 1 - n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return put(out, size, at, digits.data() + digits.size() - n, n);
}

bool put_hex(char* out, std::size_t size, std::size_t& at, std::uint64_t value) {
    std::array<char, 16> digits{};
    for (std::size_t i = 0; i < digits.size(); ++i)
        digits[i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
    return put(out, size, at, digits.data(), digits.size());
}

bool write_all(int fd, const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Its paths come from outside (the state directory, the document's name):
// only printable text is said.
void say(const char* text) {
    pc::error_printf("%s", text);
}

// The one message about copies that cannot be kept: at once outside the
// graphics mode, else at the end, when the terminal shows text again.
void report_problem(const char* what, const char* path, int error) {
    if (recovery.problem_said || recovery.late_problem[0] != '\0') return;
    auto& line = recovery.late_problem;
    int length = std::snprintf(line.data(), line.size(),
                               "tav: %s %s: %s; editing goes on without recovery copies\n", what,
                               path, std::strerror(error));
    // A path too long for the line cuts it short; it still ends the line.
    if (length > 0 && static_cast<std::size_t>(length) >= line.size()) {
        line[line.size() - 2] = '\n';
        line[line.size() - 1] = '\0';
    }
    if (!pc::in_graphics_mode()) {
        say(recovery.late_problem.data());
        recovery.problem_said = true;
        recovery.late_problem[0] = '\0';
    }
}

void say_late_problem() {
    if (recovery.kept_moved) {
        recovery.kept_moved = false;
        say(recovery.kept_note.data());
    }
    if (recovery.late_problem[0] == '\0') return;
    say(recovery.late_problem.data());
    recovery.problem_said = true;
    recovery.late_problem[0] = '\0';
}

// ---- where copies live ---------------------------------------------------------------

// $XDG_STATE_HOME when it is an absolute path, else $HOME/.local/state.
bool state_home(char* out, std::size_t size) {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        int n = std::snprintf(out, size, "%s", xdg);
        return n > 0 && static_cast<std::size_t>(n) < size;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return false;
    int n = std::snprintf(out, size, "%s/.local/state", home);
    return n > 0 && static_cast<std::size_t>(n) < size;
}

// `path` made absolute, its directory with links and dots resolved when it
// exists; the last part is kept as it is (the file may not exist yet).
bool absolute_path(const char* path, char* out, std::size_t size) {
    std::array<char, pc::host_path_size> joined{};
    if (path[0] == '/') {
        std::snprintf(joined.data(), joined.size(), "%s", path);
    } else {
        std::array<char, pc::host_path_size> cwd{};
        if (getcwd(cwd.data(), cwd.size()) == nullptr) return false;
        int n = std::snprintf(joined.data(), joined.size(), "%s/%s", cwd.data(), path);
        if (n < 0 || static_cast<std::size_t>(n) >= joined.size()) return false;
    }
    char* slash = std::strrchr(joined.data(), '/');
    const char* name = slash + 1;
    std::array<char, PATH_MAX> directory{};
    *slash = '\0';
    const char* parent = joined[0] == '\0' ? "/" : joined.data();
    int n = 0;
    if (realpath(parent, directory.data()) != nullptr) {
        const bool root = std::strcmp(directory.data(), "/") == 0;
        n = std::snprintf(out, size, "%s/%s", root ? "" : directory.data(), name);
    } else {
        n = std::snprintf(out, size, "%s/%s", joined.data(), name);
    }
    return n > 0 && static_cast<std::size_t>(n) < size && name[0] != '\0';
}

// ---- writing a copy ----------------------------------------------------------------------

// The bytes a save would write now.
void saved_form(const std::uint8_t*& bytes, std::size_t& n) {
    const RecoveryText& t = recovery.text;
    const std::uint8_t* buffer = *t.buffer;
    std::size_t length = *t.length >= 2 ? *t.length - 2u : 0u;
    if (t.encode == nullptr) {
        bytes = buffer;
        n = length;
        return;
    }
    n = t.encode(buffer, length, encoded.data(), encoded.size());
    bytes = encoded.data();
}

bool pwrite_all(int fd, const void* data, std::size_t n, off_t at) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        ssize_t w = pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        at += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Closes the files held open for the next copies; with `remove`, the spare
// (an older copy) goes from the directory too.
void drop_spare(bool remove) {
    if (remove && recovery.spare_fd >= 0 && recovery.started)
        unlinkat(recovery.directory_fd, recovery.temp_name.data(), 0);
    for (int* fd : {&recovery.copy_fd, &recovery.spare_fd}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

// Swaps the names `a` and `b` in `dir` in one step. The page's C library
// has no exchange (nor copies of this kind): there it fails, and every copy
// is made afresh.
bool exchange_names(int dir, const char* a, const char* b) {
#ifdef RENAME_EXCHANGE
    return renameat2(dir, a, dir, b, RENAME_EXCHANGE) == 0;
#else
    (void)dir, (void)a, (void)b;
    errno = ENOSYS;
    return false;
#endif
}

// Writes the copy over the spare, the copy before the last one (made the
// first time), and swaps the two names in one step (RENAME_EXCHANGE): no
// file is made or freed, which is most of the cost of a fresh file and its
// rename. The spare's data is on the disk before the swap, and the swap is
// once the directory is: a power cut finds the last copy or this one,
// whole. False when it cannot be done (the first copy, a file system
// without the exchange, a file moved meanwhile): the copy is then made
// afresh, and nothing of the two is kept.
bool write_over_spare(const char* header, std::size_t header_length, const std::uint8_t* bytes,
                      std::size_t n) {
    if (recovery.copy_fd < 0 || recovery.keep_found_first) return false;
    const int dir = recovery.directory_fd;
    const char* temp = recovery.temp_name.data();
    if (recovery.spare_fd < 0)
        recovery.spare_fd =
            openat(dir, temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, copy_mode);
    // The spare is still the file of that name, and the copy the last one
    // written.
    struct stat spare {};
    struct stat named {};
    struct stat copy {};
    struct stat copy_named {};
    bool ok = recovery.spare_fd >= 0 && fstat(recovery.spare_fd, &spare) == 0 &&
              fstatat(dir, temp, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
              spare.st_ino == named.st_ino && spare.st_dev == named.st_dev &&
              fstat(recovery.copy_fd, &copy) == 0 &&
              fstatat(dir, recovery.name.data(), &copy_named, AT_SYMLINK_NOFOLLOW) == 0 &&
              copy.st_ino == copy_named.st_ino && copy.st_dev == copy_named.st_dev;
    const int fd = recovery.spare_fd;
    const auto total = static_cast<off_t>(header_length + n);
    ok = ok && pwrite_all(fd, header, header_length, 0) &&
         pwrite_all(fd, bytes, n, static_cast<off_t>(header_length)) && ftruncate(fd, total) == 0 &&
         fdatasync(fd) == 0 && exchange_names(dir, temp, recovery.name.data());
    if (!ok) {
        drop_spare(false);
        return false;
    }
    std::swap(recovery.copy_fd, recovery.spare_fd);
    return true;
}

// The copy of `n` bytes summing to `sum` has its name: once the directory
// is on the disk (a rename or a swap of names is), the copy is there, and
// it is this editor's.
void copy_written(std::size_t n, std::uint64_t sum) {
    fsync(recovery.directory_fd);
    recovery.on_disk = true;
    recovery.written_here = true;
    recovery.written_length = n;
    recovery.written_sum = sum;
}

// Writes the copy through `temp` and renames it over the copy; only system
// calls, so that a signal handler may call it. True when the copy holds the
// text (also when it held it already). The key wait's copies (through
// `temp_name`) write over the spare when they can.
bool write_copy(const char* temp) {
    if (!recovery.started || recovery.directory_fd < 0 || *recovery.text.buffer == nullptr)
        return false;
    const std::uint8_t* bytes = nullptr;
    std::size_t n = 0;
    saved_form(bytes, n);
    const std::uint64_t sum = checksum_of(bytes, n);
    // A copy someone removed is written again.
    struct stat status {};
    if (recovery.on_disk && n == recovery.written_length && sum == recovery.written_sum &&
        fstatat(recovery.directory_fd, recovery.name.data(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    char* header = recovery.header.data();
    std::size_t at = recovery.prefix_length;
    bool ok = put(header, header_size, at, "length: ", 8) &&
              put_decimal(header, header_size, at, n) &&
              put(header, header_size, at, "\nchecksum: ", 11) &&
              put_hex(header, header_size, at, sum) && put(header, header_size, at, "\n\n", 2);
    const bool from_key_wait = temp == recovery.temp_name.data();
    if (ok && from_key_wait && write_over_spare(header, at, bytes, n)) {
        copy_written(n, sum);
        return true;
    }
    int fd = ok ? openat(recovery.directory_fd, temp,
                         O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, copy_mode)
                : -1;
    if (fd >= 0) {
        ok = write_all(fd, header, at) && write_all(fd, bytes, n) && fsync(fd) == 0;
        // The key wait's copy stays open: the next one is written over a
        // spare and swapped with it.
        if (ok && from_key_wait) {
            drop_spare(false);
            recovery.copy_fd = fd;
        } else {
            ok = close(fd) == 0 && ok;
        }
        if (ok && recovery.keep_found_first) {
            recovery.keep_found_first = false;
            recovery.kept_moved = renameat(recovery.directory_fd, recovery.name.data(),
                                           recovery.directory_fd, recovery.kept_name.data()) == 0;
        }
        ok = ok && renameat(recovery.directory_fd, temp, recovery.directory_fd,
                            recovery.name.data()) == 0;
        if (!ok) {
            unlinkat(recovery.directory_fd, temp, 0);
            if (from_key_wait) drop_spare(false);
        }
    } else {
        ok = false;
    }
    if (!ok) {
        if (recovery.late_problem[0] == '\0' && !recovery.problem_said) {
            // Said at the end: no formatting in a signal handler.
            std::size_t k = 0;
            char* line = recovery.late_problem.data();
            const std::size_t size = recovery.late_problem.size();
            (void)(put(line, size, k, "tav: the recovery copy cannot be written to ", 44) &&
                   put(line, size, k, recovery.copy_path.data(),
                       std::strlen(recovery.copy_path.data())) &&
                   put(line, size, k, "\n", 1));
        }
        return false;
    }
    copy_written(n, sum);
    return true;
}

// ---- signals ---------------------------------------------------------------------

// Signals that end the process: caught only where nothing else is set for
// them (a host that catches one ends through end_process, which writes the
// copy). Crashes: always caught, and handed on to what was there before.
constexpr std::array<int, 4> ending_signals = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
constexpr std::array<int, 5> crash_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int signal_slots = 65;
std::array<struct sigaction, signal_slots> previous_action{};
std::array<bool, signal_slots> caught{};
volatile sig_atomic_t in_handler = 0;
// A crash may come from an overflowing stack: the handler has its own.
alignas(16) std::array<std::uint8_t, 64 * 1024> handler_stack{};

void on_ending_signal(int sig) {
    if (in_handler == 0) {
        in_handler = 1;
        int saved = errno;
        if (recovery.text.modified != nullptr && *recovery.text.modified != 0)
            write_copy(recovery.signal_temp_name.data());
        drop_spare(true);
        errno = saved;
    }
    // What was there before takes the signal now (for a fault: when the
    // instruction runs again).
    if (sig > 0 && sig < signal_slots)
        sigaction(sig, &previous_action[static_cast<std::size_t>(sig)], nullptr);
    raise(sig);
}

void catch_signal(int sig, bool only_when_default) {
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) != 0) return;
    if (only_when_default &&
        ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL))
        return;
    struct sigaction mine {};
    mine.sa_handler = on_ending_signal;
    sigemptyset(&mine.sa_mask);
    for (int s : ending_signals) sigaddset(&mine.sa_mask, s);
    mine.sa_flags = SA_ONSTACK;
    if (sigaction(sig, &mine, &previous_action[static_cast<std::size_t>(sig)]) == 0)
        caught[static_cast<std::size_t>(sig)] = true;
}

void catch_signals() {
    stack_t stack{};
    stack.ss_sp = handler_stack.data();
    stack.ss_size = handler_stack.size();
    stack_t old{};
    if (sigaltstack(nullptr, &old) == 0 && (old.ss_flags & SS_DISABLE) != 0)
        sigaltstack(&stack, nullptr);
    for (int sig : ending_signals) catch_signal(sig, true);
    for (int sig : crash_signals) catch_signal(sig, false);
}

// A write outside a signal handler: the signals that end the process wait
// until it is done, so that none cuts it short (whoever handles them).
bool write_copy_unless_interrupted() {
    sigset_t ending;
    sigset_t before;
    sigemptyset(&ending);
    for (int sig : ending_signals) sigaddset(&ending, sig);
    sigprocmask(SIG_BLOCK, &ending, &before);
    bool written = write_copy(recovery.temp_name.data());
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return written;
}

void release_signals() {
    for (std::size_t sig = 0; sig < caught.size(); ++sig) {
        if (!caught[sig]) continue;
        caught[sig] = false;
        sigaction(static_cast<int>(sig), &previous_action[sig], nullptr);
    }
}

// ---- reading a copy ------------------------------------------------------------------

const RecoveryCopy& damaged(const char* problem) {
    std::snprintf(found_problem.data(), found_problem.size(), "%s", problem);
    found.state = CopyState::damaged;
    found.problem = found_problem.data();
    return found;
}

// The decimal or hex number of a header line "<label><digits>\n" at `at`.
bool read_field(const std::uint8_t* bytes, std::size_t n, std::size_t& at, const char* label,
                int base, std::uint64_t& value) {
    std::size_t label_length = std::strlen(label);
    if (at + label_length > n || std::memcmp(bytes + at, label, label_length) != 0) return false;
    at += label_length;
    value = 0;
    std::size_t digits = 0;
    while (at < n && bytes[at] != '\n') {
        int d = -1;
        std::uint8_t c = bytes[at];
        if (c >= '0' && c <= '9') d = c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (d < 0 || d >= base || ++digits > 20) return false;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        ++at;
    }
    if (at >= n || digits == 0) return false;
    ++at;
    return true;
}

}  // namespace

// ---- the service -------------------------------------------------------------------------

bool open_recovery_directory() {
    if (recovery.directory_fd >= 0) return true;
    std::array<char, pc::host_path_size> state{};
    if (!state_home(state.data(), state.size())) {
        report_problem("there is no directory for recovery copies:", "HOME is not set", ENOENT);
        return false;
    }
    std::array<char, pc::host_path_size> directory{};
    int n = std::snprintf(directory.data(), directory.size(), "%s/tav/recovery", state.data());
    if (n < 0 || static_cast<std::size_t>(n) >= directory.size()) {
        report_problem("recovery copies cannot be kept in", state.data(), ENAMETOOLONG);
        return false;
    }
    if (!make_directories(directory.data(), directory_mode)) {
        report_problem("recovery copies cannot be kept in", directory.data(), errno);
        return false;
    }
    int fd = open(directory.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        report_problem("recovery copies cannot be kept in", directory.data(), errno);
        if (fd >= 0) close(fd);
        return false;
    }
    // Another user's directory is not used; our own is made private.
    if (status.st_uid != geteuid()) {
        close(fd);
        report_problem("recovery copies cannot be kept in", directory.data(), EPERM);
        return false;
    }
    if ((status.st_mode & 07777) != directory_mode) fchmod(fd, directory_mode);
    if (faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        report_problem("recovery copies cannot be kept in", directory.data(), errno);
        close(fd);
        return false;
    }
    recovery.directory_fd = fd;
    std::snprintf(recovery.directory.data(), recovery.directory.size(), "%s", directory.data());
    return true;
}

static void recovery_file_name(const char* absolute_path, char* out, std::size_t size) {
    const char* slash = std::strrchr(absolute_path, '/');
    const char* base = slash != nullptr ? slash + 1 : absolute_path;
    std::size_t at = 0;
    out[0] = '\0';
    // The base name, for a person looking at the directory; the hash of the
    // whole path keeps two documents of the same name apart.
    for (std::size_t i = 0; base[i] != '\0' && at < 64 && at + 1 < size; ++i) {
        const auto c = static_cast<unsigned char>(base[i]);
        out[at++] = (c < 0x20 || c == 0x7F) ? '_' : base[i];
    }
    // Cut at the start of a UTF-8 character, not inside one.
    const auto continues = [&](std::size_t k) {
        return (static_cast<unsigned char>(out[k]) & 0xC0) == 0x80;
    };
    if (base[at] != '\0')
        while (at > 0 && continues(at)) --at;
    if (base[at] != '\0' && at > 0 && static_cast<unsigned char>(out[at - 1]) >= 0xC0) --at;
    out[at] = '\0';
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(absolute_path);
    (void)(put(out, size, at, "-", 1) &&
           put_hex(out, size, at, checksum_of(bytes, std::strlen(absolute_path))));
}

// The copy is this editor's while it holds the lock on "NAME.lock", which
// says its process id; a second editor on the same document finds it held.
static bool take_copy() {
    in_use = RecoveryCopy{};
    if (recovery.lock_fd >= 0) close(recovery.lock_fd);
    std::array<char, name_size + 8> lock_name{};
    std::snprintf(lock_name.data(), lock_name.size(), "%s.lock", recovery.name.data());
    recovery.lock_fd = openat(recovery.directory_fd, lock_name.data(),
                              O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, copy_mode);
    if (recovery.lock_fd < 0) {
        report_problem("the recovery copy cannot be locked:", recovery.copy_path.data(), errno);
        return false;
    }
    if (flock(recovery.lock_fd, LOCK_EX | LOCK_NB) != 0) {
        std::array<char, 24> pid{};
        const ssize_t n = pread(recovery.lock_fd, pid.data(), pid.size() - 1, 0);
        close(recovery.lock_fd);
        recovery.lock_fd = -1;
        in_use.state = CopyState::in_use;
        in_use.path = recovery.copy_path.data();
        in_use.document = recovery.document.data();
        in_use.editor = n > 0 ? std::strtol(pid.data(), nullptr, 10) : 0;
        return false;
    }
    std::array<char, 24> pid{};
    std::size_t at = 0;
    put_decimal(pid.data(), pid.size(), at, static_cast<std::uint64_t>(getpid()));
    put(pid.data(), pid.size(), at, "\n", 1);
    // Written over what an editor that was killed left, and cut only where
    // that was longer: cutting the file to nothing first would free its
    // block and take a new one (on a file system that discards freed blocks,
    // a wait for the disk at every start after such an end).
    if (pwrite(recovery.lock_fd, pid.data(), at, 0) == static_cast<ssize_t>(at))
        (void)!ftruncate(recovery.lock_fd, static_cast<off_t>(at));
    return true;
}

bool start_recovery(const char* host_path, const RecoveryText& text) {
    drop_spare(true);
    if (recovery.started) release_signals();
    recovery.started = false;
    if (recovery.directory_fd < 0 || text.buffer == nullptr || text.length == nullptr ||
        text.modified == nullptr)
        return false;
    if (!absolute_path(host_path, recovery.document.data(), recovery.document.size())) {
        report_problem("no recovery copy can be named for", host_path, ENAMETOOLONG);
        return false;
    }
    recovery_file_name(recovery.document.data(), recovery.name.data(), recovery.name.size());
    std::snprintf(recovery.temp_name.data(), recovery.temp_name.size(), "%s.new",
                  recovery.name.data());
    std::snprintf(recovery.signal_temp_name.data(), recovery.signal_temp_name.size(), "%s.end",
                  recovery.name.data());
    std::snprintf(recovery.copy_path.data(), recovery.copy_path.size(), "%s/%s",
                  recovery.directory.data(), recovery.name.data());
    std::size_t at = 0;
    char* header = recovery.header.data();
    const char* document = recovery.document.data();
    if (!put(header, header_size, at, magic_line, sizeof magic_line - 1) ||
        !put(header, header_size, at, "path: ", 6) ||
        !put(header, header_size, at, document, std::strlen(document)) ||
        !put(header, header_size, at, "\n", 1)) {
        report_problem("no recovery copy can be named for", document, ENAMETOOLONG);
        return false;
    }
    recovery.prefix_length = at;
    if (!take_copy()) return false;
    // What a write cut short by SIGKILL or a power cut left is not a copy.
    unlinkat(recovery.directory_fd, recovery.temp_name.data(), 0);
    unlinkat(recovery.directory_fd, recovery.signal_temp_name.data(), 0);
    recovery.text = text;
    recovery.on_disk = false;
    recovery.pending = false;
    recovery.last_write_ms = INT64_MIN / 2;
    recovery.started = true;
    catch_signals();
    return true;
}

const RecoveryCopy& copy_in_use() {
    return in_use;
}

const RecoveryCopy& find_recovery_copy() {
    found = RecoveryCopy{};
    found.path = recovery.copy_path.data();
    found.document = recovery.document.data();
    if (!recovery.started) return found;
    int fd = openat(recovery.directory_fd, recovery.name.data(),
                    O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return found;
        return damaged(std::strerror(errno));
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return damaged("it is not a file");
    }
    found.written = status.st_mtime;
    std::size_t n = 0;
    for (;;) {
        ssize_t r = read(fd, read_back.data() + n, read_back.size() - n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        n += static_cast<std::size_t>(r);
        if (n == read_back.size()) break;
    }
    close(fd);
    const std::uint8_t* bytes = read_back.data();
    const std::size_t magic_length = sizeof magic_line - 1;
    if (n < magic_length || std::memcmp(bytes, magic_line, magic_length) != 0)
        return damaged("it does not begin as a recovery copy does");
    if (n < recovery.prefix_length ||
        std::memcmp(bytes, recovery.header.data(), recovery.prefix_length) != 0)
        return damaged("its header names another document");
    std::size_t at = recovery.prefix_length;
    std::uint64_t length = 0;
    std::uint64_t sum = 0;
    if (!read_field(bytes, n, at, "length: ", 10, length) ||
        !read_field(bytes, n, at, "checksum: ", 16, sum) || at >= n || bytes[at] != '\n')
        return damaged("its header is damaged");
    ++at;
    if (length > largest_file) return damaged("its header gives a length too large");
    const auto text_length = static_cast<std::size_t>(length);
    if (n - at < text_length) return damaged("it is shorter than its header says (cut off)");
    if (n - at > text_length) return damaged("it is longer than its header says");
    if (checksum_of(bytes + at, text_length) != sum)
        return damaged("its text does not match its checksum");
    found.state = CopyState::whole;
    found.text = bytes + at;
    found.length = text_length;
    return found;
}

void remove_recovery_copy() {
    if (!recovery.started) return;
    drop_spare(true);
    unlinkat(recovery.directory_fd, recovery.name.data(), 0);
    fsync(recovery.directory_fd);
    recovery.on_disk = false;
    recovery.written_here = false;
    recovery.pending = false;
}

void adopt_recovery_copy() {
    if (found.state != CopyState::whole) return;
    recovery.on_disk = true;
    recovery.written_length = found.length;
    recovery.written_sum = checksum_of(found.text, found.length);
}

void keep_recovery_copy(bool after_keys) {
    if (!recovery.started) return;
    if (*recovery.text.modified == 0) {
        // The file holds the text again (undone back to it): a copy this
        // editor wrote of a later text would be offered for nothing.
        if (recovery.on_disk && recovery.written_here) remove_recovery_copy();
        recovery.pending = false;
        return;
    }
    if (after_keys) {
        if (!recovery.pending) {
            recovery.pending = true;
            recovery.pending_since_ms = now_ms();
        }
        // Written only once the host comes back without a key: no key
        // waits for the disk.
        return;
    }
    if (!recovery.pending || recovery_wait_ms() > 0) return;
    recovery.pending = false;
    recovery.last_write_ms = now_ms();
    write_copy_unless_interrupted();
}

int recovery_wait_ms() {
    if (!recovery.started || !recovery.pending) return -1;
    std::int64_t due = recovery.pending_since_ms + settle_ms;
    if (recovery.last_write_ms + least_interval_ms > due)
        due = recovery.last_write_ms + least_interval_ms;
    std::int64_t left = due - now_ms();
    return left <= 0 ? 0 : static_cast<int>(left);
}

void write_recovery_copy_now() {
    if (!recovery.started || *recovery.text.modified == 0) return;
    save_recovery_copy();
}

bool save_recovery_copy() {
    if (!recovery.started) return false;
    recovery.pending = false;
    return write_copy_unless_interrupted();
}

void say_recovery_problem() {
    say_late_problem();
}

void recovery_file_replaced(const char* host_path) {
    if (!recovery.started) return;
    // The same file, however it was named (a link followed, a relative path).
    struct stat saved {};
    struct stat document {};
    if (stat(host_path, &saved) != 0 || stat(recovery.document.data(), &document) != 0 ||
        saved.st_dev != document.st_dev || saved.st_ino != document.st_ino)
        return;
    remove_recovery_copy();
}

void end_recovery() {
    // Unsaved at the end: the user declined to save. A text never changed
    // leaves a copy kept at the start as it was.
    if (recovery.started && *recovery.text.modified != 0) remove_recovery_copy();
    release_copy();
    say_late_problem();
}

void release_copy() {
    drop_spare(true);
    if (recovery.lock_fd < 0) return;
    std::array<char, name_size + 8> lock_name{};
    std::snprintf(lock_name.data(), lock_name.size(), "%s.lock", recovery.name.data());
    unlinkat(recovery.directory_fd, lock_name.data(), 0);
    close(recovery.lock_fd);
    recovery.lock_fd = -1;
}

const char* set_damaged_copy_aside() {
    static std::array<char, name_size + 32> aside_name{};
    static std::array<char, pc::host_path_size + name_size + 32> aside_path{};
    if (!recovery.started) return nullptr;
    std::snprintf(aside_name.data(), aside_name.size(), "%s.damaged-%lld", recovery.name.data(),
                  static_cast<long long>(found.written));
    if (renameat(recovery.directory_fd, recovery.name.data(), recovery.directory_fd,
                 aside_name.data()) != 0) {
        // Kept where it is: no copy is written over it.
        release_signals();
        recovery.started = false;
        return recovery.copy_path.data();
    }
    std::snprintf(aside_path.data(), aside_path.size(), "%s/%s", recovery.directory.data(),
                  aside_name.data());
    return aside_path.data();
}

void keep_found_copy_apart() {
    if (!recovery.started || found.state != CopyState::whole) return;
    std::snprintf(recovery.kept_name.data(), recovery.kept_name.size(), "%s.kept-%lld",
                  recovery.name.data(), static_cast<long long>(found.written));
    std::snprintf(recovery.kept_note.data(), recovery.kept_note.size(),
                  "tav: the recovery copy of %s kept at the start is now %s/%s\n",
                  recovery.document.data(), recovery.directory.data(), recovery.kept_name.data());
    recovery.keep_found_first = true;
}

void stop_recovery() {
    release_signals();
    drop_spare(false);
    if (recovery.lock_fd >= 0) close(recovery.lock_fd);
    if (recovery.directory_fd >= 0) close(recovery.directory_fd);
    in_use = RecoveryCopy{};
    recovery = Recovery{};
}

}  // namespace hosts
