// Drive C: of an installed program: the installed data next to the
// executable, the user's data directory, and filling it from the installed
// data. What drive C: is used for is the emulated PC's business
// (platform/dos_files.h), and so is the drive of a program in its build tree.
#include "hosts/shared/user_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/host_paths.h"

namespace hosts {

using pc::format;
using pc::is_directory;
using pc::parent_of;

// The files of drive C:, each in its directory, as the build makes them.
struct DataFile {
    const char* directory;
    const char* name;
};
constexpr std::array<DataFile, 3> data_files{{
    {"font", "FONT.14"},
    {"dic", "JISYO.IDX"},
    {"dic", "JISYO.DIC"},
}};

constexpr mode_t private_directory_mode = 0700;  // the user's data and its parents
constexpr mode_t data_directory_mode = 0755;     // font/ and dic/ inside it

// ---- where the data is -------------------------------------------------------------

// The installed data of the executable `exe_path`: <prefix>/share/tav/drive_c
// for <prefix>/bin/<program>, whether or not it exists. false for a
// program that is not in a bin directory.
static bool installed_data_of(const char* exe_path, char* data_dir, std::size_t size) {
    if (!exe_path || exe_path[0] != '/') return false;
    std::array<char, pc::host_path_size> bin{};
    std::array<char, pc::host_path_size> prefix{};
    if (!parent_of(exe_path, bin.data(), bin.size())) return false;
    const char* bin_name = std::strrchr(bin.data(), '/');
    if (std::strcmp(bin_name, "/bin") != 0) return false;
    // "/bin/tav" has the prefix "".
    if (bin_name == bin.data())
        prefix[0] = '\0';
    else if (!parent_of(bin.data(), prefix.data(), prefix.size()))
        return false;
    return format(data_dir, size, "%s/share/tav/drive_c", prefix.data());
}

// The user's data directory for TAV: $XDG_DATA_HOME/tav, or
// $HOME/.local/share/tav when XDG_DATA_HOME is unset, empty or not an
// absolute path. false when neither gives an absolute directory.
static bool user_data_dir_of(const char* xdg_data_home, const char* home, char* user_dir,
                             std::size_t size) {
    // The XDG base directory rules: a relative XDG_DATA_HOME is ignored.
    if (xdg_data_home && xdg_data_home[0] == '/')
        return format(user_dir, size, "%s/tav", xdg_data_home);
    if (home && home[0] == '/') return format(user_dir, size, "%s/.local/share/tav", home);
    return false;
}

// ---- filling the user's directory -----------------------------------------------------

// mkdir -p: every missing directory on the way gets `mode`.
bool make_directories(const char* path, mode_t mode) {
    std::array<char, pc::host_path_size> partial{};
    if (!format(partial.data(), partial.size(), "%s", path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (char* p = partial.data() + 1;; ++p) {
        bool end = *p == '\0';
        if (*p != '/' && !end) continue;
        *p = '\0';
        if (mkdir(partial.data(), mode) != 0 && errno != EEXIST) return false;
        if (!is_directory(partial.data())) {
            errno = ENOTDIR;
            return false;
        }
        if (end) return true;
        *p = '/';
    }
}

// Copies `from` to `to` through a temporary file in the target's directory,
// so that `to` never holds part of a copy; a `to` that appears meanwhile
// (another start of the program) is kept.
static bool copy_file(const char* from, const char* to, const char* to_directory) {
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::array<char, pc::host_path_size> temp{};
    // Named after the file it becomes, since a copy that dies part way
    // leaves it behind (it may be deleted): ".JISYO.DIC.tav-unfinished-copy-1a2B3c".
    const char* slash = std::strrchr(to, '/');
    if (!format(temp.data(), temp.size(), "%s/.%.200s.tav-unfinished-copy-XXXXXX", to_directory,
                slash ? slash + 1 : to)) {
        close(in);
        errno = ENAMETOOLONG;
        return false;
    }
    int out = mkstemp(temp.data());
    if (out < 0) {
        int saved = errno;
        close(in);
        errno = saved;
        return false;
    }
    bool ok = true;
    std::array<char, 65536> block{};
    for (;;) {
        ssize_t n = read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = write(out, block.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            if (ok) done += w;
        }
        if (!ok) break;
    }
    int saved = ok ? 0 : errno;
    close(in);
    mode_t mask = umask(0);
    umask(mask);
    if (ok && (fchmod(out, 0666 & ~mask) != 0 || fsync(out) != 0)) {
        ok = false;
        saved = errno;
    }
    if (close(out) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    // A file system without hard links: rename, which may replace a copy
    // made meanwhile by another start, but never leaves a partial file.
    if (ok && link(temp.data(), to) != 0 && errno != EEXIST && rename(temp.data(), to) != 0) {
        ok = false;
        saved = errno;
    }
    unlink(temp.data());
    errno = saved;
    return ok;
}

// Makes `user_dir` with its font\ and dic\ directories (missing parents
// too, 0700; font and dic 0755) and copies each of font/FONT.14,
// dic/JISYO.IDX and dic/JISYO.DIC from `installed_dir` that the user does
// not have yet; a file the user has is never replaced. false, with errno
// set, when any of it fails; a file is then either whole or absent.
static bool fill_user_data(const char* installed_dir, const char* user_dir) {
    if (!make_directories(user_dir, private_directory_mode)) return false;
    for (const DataFile& file : data_files) {
        std::array<char, pc::host_path_size> directory{};
        std::array<char, pc::host_path_size> target{};
        std::array<char, pc::host_path_size> source{};
        if (!format(directory.data(), directory.size(), "%s/%s", user_dir, file.directory) ||
            !format(target.data(), target.size(), "%s/%s", directory.data(), file.name) ||
            !format(source.data(), source.size(), "%s/%s/%s", installed_dir, file.directory,
                    file.name)) {
            errno = ENAMETOOLONG;
            return false;
        }
        if (mkdir(directory.data(), data_directory_mode) != 0 && errno != EEXIST) return false;
        struct stat status;
        if (stat(target.data(), &status) == 0) {
            if (S_ISREG(status.st_mode)) continue;  // the user's own, maybe learnt
            errno = EISDIR;
            return false;
        }
        if (!copy_file(source.data(), target.data(), directory.data())) return false;
    }
    return true;
}

// ---- the decision, once per process -----------------------------------------------

// The fallback is said out loud: the editor opens JISYO.DIC for update, so
// it either stops at start or, for a user who may write the installation,
// learns into the installed dictionary.
static void warn_of_installed_data(const char* installed_dir) {
    std::array<char, pc::host_path_size> dictionary{};
    bool writable =
        format(dictionary.data(), dictionary.size(), "%s/dic/JISYO.DIC", installed_dir) &&
        access(dictionary.data(), W_OK) == 0;
    pc::error_printf("tav: using the installed data in %s; %s\n", installed_dir,
                     writable
                         ? "dictionary learning will change the installed JISYO.DIC"
                         : "set TAV_DRIVE_C to a directory of your own holding font/ and dic/");
}

// Whether the user's directory already holds every data file, so that it
// serves without the installed data.
static bool has_user_data(const char* user_dir) {
    for (const DataFile& file : data_files) {
        std::array<char, pc::host_path_size> path{};
        struct stat status;
        if (!format(path.data(), path.size(), "%s/%s/%s", user_dir, file.directory, file.name) ||
            stat(path.data(), &status) != 0 || !S_ISREG(status.st_mode))
            return false;
    }
    return true;
}

// Drive C: of an installed program whose data lies (or should lie) in
// `installed`: the user's copy, or the installed data itself after a
// warning, or "" (a drive that opens nothing, so the system says which file
// it lacks) when the installation has no data and the user no copy.
static const char* drive_c_of_installation(const char* installed,
                                           std::array<char, pc::host_path_size>& drive_c) {
    bool have_user_dir = user_data_dir_of(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                                          drive_c.data(), drive_c.size());
    if (!is_directory(installed)) {
        if (have_user_dir && has_user_data(drive_c.data())) return drive_c.data();
        pc::error_printf("tav: the installed data is missing: %s\n", installed);
        return "";
    }
    if (have_user_dir) {
        if (fill_user_data(installed, drive_c.data())) return drive_c.data();
        pc::error_printf("tav: cannot set up %s (%s)\n", drive_c.data(), std::strerror(errno));
    } else {
        pc::error_printf("tav: neither XDG_DATA_HOME nor HOME names a directory\n");
    }
    warn_of_installed_data(installed);
    std::snprintf(drive_c.data(), drive_c.size(), "%s", installed);
    return drive_c.data();
}

const char* installed_drive_c() {
    static bool decided = false;
    static std::array<char, pc::host_path_size> drive_c{};
    static const char* result = nullptr;
    if (decided) return result;
    decided = true;

    std::array<char, pc::host_path_size> exe{};
    ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n <= 0) return result;
    exe[static_cast<std::size_t>(n)] = '\0';
    std::array<char, pc::host_path_size> data{};
    if (installed_data_of(exe.data(), data.data(), data.size()))
        result = drive_c_of_installation(data.data(), drive_c);
    return result;
}

}  // namespace hosts
