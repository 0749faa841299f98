// DOS file services on host files: translating DOS paths to host paths,
// opening, existence, removal, the program's own path, and replacing a
// file safely when the document is saved. What is read and written is the
// callers' business.
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host_link.h"
#include "platform/recovery.h"
#include "platform/user_data.h"

namespace pc {

#ifndef TAV_DEFAULT_DRIVE_C
#define TAV_DEFAULT_DRIVE_C ""
#endif

constexpr std::size_t max_part_size = 256;  // bytes of one path part, terminator included

// ---- building host paths ---------------------------------------------------------

// A host path under construction in a caller's buffer; `ok` turns false
// when it does not fit.
struct PathBuilder {
    char* text;
    std::size_t size;
    std::size_t length;
    bool ok;
};

static void append(PathBuilder& path, const char* part, std::size_t part_length) {
    if (!path.ok) return;
    if (path.length + part_length + 1 > path.size) {
        path.ok = false;
        return;
    }
    std::memcpy(path.text + path.length, part, part_length);
    path.length += part_length;
    path.text[path.length] = '\0';
}

static void append_part(PathBuilder& path, const char* part) {
    if (path.length > 0 && path.text[path.length - 1] != '/') append(path, "/", 1);
    append(path, part, std::strlen(part));
}

// Drops the last part of a drive path, but never goes above the drive's
// root, which is `root_length` bytes long: ".." at a root stays there, as
// on DOS.
static void drop_last_part(PathBuilder& path, std::size_t root_length) {
    std::size_t n = path.length;
    while (n > root_length && path.text[n - 1] != '/') --n;
    if (n > root_length) --n;  // the separator before the part
    if (n < root_length) n = root_length;
    path.length = n;
    path.text[n] = '\0';
}

static bool is_directory(const char* host_path) {
    struct stat status;
    return stat(host_path, &status) == 0 && S_ISDIR(status.st_mode);
}

// The entry of directory `directory` that is `name` without regard to
// case, into `found`; an entry spelt exactly so wins over other spellings.
static bool find_entry(const char* directory, const char* name, char* found, std::size_t size) {
    DIR* dir = opendir(directory);
    if (!dir) return false;
    bool have = false;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, name) == 0) {
            std::snprintf(found, size, "%s", entry->d_name);
            have = true;
            break;
        }
        if (!have && strcasecmp(entry->d_name, name) == 0) {
            std::snprintf(found, size, "%s", entry->d_name);
            have = true;
        }
    }
    closedir(dir);
    return have;
}

// ---- translating DOS paths -----------------------------------------------------------

// The host directory of drive `letter`, or nullptr when the drive has none.
static const char* drive_root(char letter) {
    std::array<char, 16> variable{};
    std::snprintf(variable.data(), variable.size(), "TAV_DRIVE_%c",
                  std::toupper(static_cast<unsigned char>(letter)));
    const char* root = std::getenv(variable.data());
    if ((!root || !*root) && (letter == 'c' || letter == 'C')) root = default_drive_c();
    if (!root || !*root || !is_directory(root)) return nullptr;
    return root;
}

static bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// "X:\dir\name" under the drive's host directory, every part looked up
// without regard to case. With `creating`, a last part that is not there
// is kept as written.
static bool translate_drive_path(const char* dos_path, PathBuilder& path, bool creating) {
    const char* root = drive_root(dos_path[0]);
    if (!root) return false;
    append(path, root, std::strlen(root));
    // A root given as "/x/" keeps its slash; parts are joined after it.
    while (path.length > 1 && path.text[path.length - 1] == '/') path.text[--path.length] = '\0';
    std::size_t root_length = path.length;

    const char* p = dos_path + 2;
    while (*p) {
        while (is_separator(*p)) ++p;
        if (!*p) break;
        std::array<char, max_part_size> part{};
        std::size_t n = 0;
        while (p[n] && !is_separator(p[n])) ++n;
        if (n >= part.size()) return false;
        std::memcpy(part.data(), p, n);
        p += n;
        bool last = true;
        for (const char* q = p; *q; ++q)
            if (!is_separator(*q)) {
                last = false;
                break;
            }
        if (std::strcmp(part.data(), ".") == 0) continue;
        if (std::strcmp(part.data(), "..") == 0) {
            drop_last_part(path, root_length);
            continue;
        }
        std::array<char, max_part_size> found{};
        if (find_entry(path.text, part.data(), found.data(), found.size())) {
            append_part(path, found.data());
        } else if (creating && last) {
            append_part(path, part.data());
        } else {
            return false;
        }
        if (!path.ok) return false;
    }
    return path.ok;
}

bool translate_path(const char* dos_path, char* host_path, std::size_t size, bool creating) {
    if (!dos_path || !*dos_path || !host_path || size == 0) return false;
    host_path[0] = '\0';
    PathBuilder path{host_path, size, 0, true};
    if (std::isalpha(static_cast<unsigned char>(dos_path[0])) && dos_path[1] == ':')
        return translate_drive_path(dos_path, path, creating);
    // A host path: only its separators change.
    for (const char* p = dos_path; *p && path.ok; ++p) append(path, *p == '\\' ? "/" : p, 1);
    return path.ok;
}

// ---- opening, existence, removal ---------------------------------------------------

// The open(2) flags of an fopen mode ("r", "rb", "r+b", "w", "a+" ...).
static int open_flags_of(const char* mode) {
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'w':
            return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        case 'a':
            return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        default:
            return update ? O_RDWR : O_RDONLY;
    }
}

static bool is_regular(int fd) {
    struct stat status;
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

std::FILE* dos_open(const char* dos_path, const char* mode) {
    std::array<char, host_path_size> host_path{};
    bool creating = std::strchr(mode, 'w') || std::strchr(mode, 'a');
    if (!translate_path(dos_path, host_path.data(), host_path.size(), creating)) return nullptr;
    // As on DOS, only a file opens as a file. A directory, a named pipe, a
    // device or a socket is refused without being opened: opening a pipe
    // would wait for a writer, and opening a device may act on it. Should
    // one take the file's place between the look and the open, O_NONBLOCK
    // keeps the open from waiting and the second look refuses it.
    struct stat status;
    if (stat(host_path.data(), &status) == 0 && !S_ISREG(status.st_mode)) return nullptr;
    int fd = open(host_path.data(), open_flags_of(mode) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    const int flags = fcntl(fd, F_GETFL);
    if (!is_regular(fd) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, mode);
    if (!file) close(fd);
    return file;
}

bool dos_exists(const char* dos_path) {
    std::array<char, host_path_size> host_path{};
    if (!translate_path(dos_path, host_path.data(), host_path.size(), false)) return false;
    struct stat status;
    return stat(host_path.data(), &status) == 0;
}

int dos_remove(const char* dos_path) {
    std::array<char, host_path_size> host_path{};
    if (!translate_path(dos_path, host_path.data(), host_path.size(), false)) return -1;
    return std::remove(host_path.data());
}

const char* program_path() {
    const char* path = std::getenv("TAV_PROGRAM");
    return path && *path ? path : "C:\\TAV.EXE";
}

void path_on_drive(char* out, std::size_t size, const char* drive, const char* path) {
    std::snprintf(out, size, "%.2s%s", drive, path);
}

// A build with a drive of its own (the web page's, the fuzz targets') names
// it; the programs find theirs from where they lie.
const char* default_drive_c() {
    return TAV_DEFAULT_DRIVE_C[0] ? TAV_DEFAULT_DRIVE_C : program_drive_c();
}

// ---- replacing a file -------------------------------------------------------------

// The directory part of `path` into `directory`: "." for a bare name.
static void directory_of(const char* path, char* directory, std::size_t size) {
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        std::snprintf(directory, size, ".");
    else if (slash == path)
        std::snprintf(directory, size, "/");
    else
        std::snprintf(directory, size, "%.*s", static_cast<int>(slash - path), path);
}

static void clear_replacement(Replacement& replacement) {
    replacement.file = nullptr;
    replacement.temp_path[0] = '\0';
    replacement.final_path[0] = '\0';
    replacement.had_old_file = false;
    replacement.old_mode = 0;
}

bool begin_replacement(const char* dos_path, Replacement& replacement) {
    clear_replacement(replacement);
    std::array<char, host_path_size> host_path{};
    if (!translate_path(dos_path, host_path.data(), host_path.size(), true)) return false;
    // A link is followed, so that the file it names gets the new contents
    // and the link stays.
    return begin_host_replacement(host_path.data(), replacement, true);
}

bool begin_host_replacement(const char* path, Replacement& replacement, bool follow_link) {
    clear_replacement(replacement);
    std::array<char, host_path_size> host_path{};
    int length = std::snprintf(host_path.data(), host_path.size(), "%s", path);
    if (length <= 0 || static_cast<std::size_t>(length) >= host_path.size()) return false;

    struct stat status;
    if (follow_link && lstat(host_path.data(), &status) == 0 && S_ISLNK(status.st_mode)) {
        std::array<char, PATH_MAX> target{};
        if (!realpath(host_path.data(), target.data())) return false;
        std::snprintf(host_path.data(), host_path.size(), "%s", target.data());
    }

    int found = follow_link ? stat(host_path.data(), &status) : lstat(host_path.data(), &status);
    if (found == 0 && S_ISLNK(status.st_mode)) {
        // Not followed: the link itself goes, whatever it points at.
    } else if (found == 0) {
        // A read-only file stays read-only even for a user whom the host
        // would let write it: no write bit at all refuses, as DOS's
        // read-only attribute does.
        if (!S_ISREG(status.st_mode) || access(host_path.data(), W_OK) != 0 ||
            (status.st_mode & 0222) == 0)
            return false;
        replacement.had_old_file = true;
        replacement.old_mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }

    std::array<char, host_path_size> directory{};
    directory_of(host_path.data(), directory.data(), directory.size());
    // Named after the document and what it is, since a save that dies before
    // its rename leaves it behind: ".DOC.TXT.tav-unfinished-save-1a2B3c".
    // The document is whole then, and the file may be deleted.
    const char* slash = std::strrchr(host_path.data(), '/');
    const char* name = slash ? slash + 1 : host_path.data();
    int n = std::snprintf(replacement.temp_path, sizeof replacement.temp_path,
                          "%s/.%.200s.tav-unfinished-save-XXXXXX", directory.data(), name);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof replacement.temp_path) return false;
    std::snprintf(replacement.final_path, sizeof replacement.final_path, "%s", host_path.data());

    int fd = mkstemp(replacement.temp_path);
    if (fd < 0) {
        clear_replacement(replacement);
        return false;
    }
    replacement.file = fdopen(fd, "wb");
    if (!replacement.file) {
        close(fd);
        unlink(replacement.temp_path);
        clear_replacement(replacement);
        return false;
    }
    return true;
}

static unsigned new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

bool finish_replacement(Replacement& replacement) {
    if (!replacement.file) return false;
    std::FILE* file = replacement.file;
    replacement.file = nullptr;
    unsigned mode = replacement.had_old_file ? replacement.old_mode : new_file_mode();
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    ok = ok && fchmod(fileno(file), static_cast<mode_t>(mode)) == 0;
    ok = ok && fsync(fileno(file)) == 0;
    ok = (std::fclose(file) == 0) && ok;
    ok = ok && std::rename(replacement.temp_path, replacement.final_path) == 0;
    if (!ok) {
        unlink(replacement.temp_path);
        return false;
    }
    // The rename is on the disk only once the directory is: best effort,
    // since some file systems cannot sync a directory and the new contents
    // are already in place.
    std::array<char, host_path_size> directory{};
    directory_of(replacement.final_path, directory.data(), directory.size());
    int dir_fd = open(directory.data(), O_RDONLY | O_DIRECTORY);
    if (dir_fd >= 0) {
        fsync(dir_fd);
        close(dir_fd);
    }
    recovery_file_replaced(replacement.final_path);
    if (host().file_replaced) host().file_replaced(replacement.final_path);
    return true;
}

void abandon_replacement(Replacement& replacement) {
    if (replacement.file) {
        std::fclose(replacement.file);
        replacement.file = nullptr;
    }
    if (replacement.temp_path[0]) unlink(replacement.temp_path);
    replacement.temp_path[0] = '\0';
}

}  // namespace pc
