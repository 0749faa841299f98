// DOS file services on host files: translating DOS paths to host paths,
// opening, existence, removal, the program's own path, and replacing a
// file when the document is saved. What is read and written is the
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
#include "platform/host_paths.h"

namespace pc {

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

// ---- replacing a file -------------------------------------------------------------

// Without a host's way, as DOS does it: the file opened for writing,
// truncated, and written over.
bool begin_replacement(const char* dos_path, Replacement& replacement) {
    replacement.file = nullptr;
    replacement.path[0] = '\0';
    if (!translate_path(dos_path, replacement.path, sizeof replacement.path, true)) return false;
    if (host().begin_replacement) return host().begin_replacement(replacement);
    struct stat status;
    if (stat(replacement.path, &status) == 0 &&
        (!S_ISREG(status.st_mode) || (status.st_mode & 0222) == 0))
        return false;
    replacement.file = std::fopen(replacement.path, "wb");
    return replacement.file != nullptr;
}

bool finish_replacement(Replacement& replacement) {
    bool ok = false;
    if (host().finish_replacement) {
        ok = host().finish_replacement(replacement);
    } else if (replacement.file) {
        std::FILE* file = replacement.file;
        replacement.file = nullptr;
        ok = std::fflush(file) == 0 && !std::ferror(file);
        ok = std::fclose(file) == 0 && ok;
    }
    if (ok && host().file_replaced) host().file_replaced(replacement.path);
    return ok;
}

void abandon_replacement(Replacement& replacement) {
    if (host().abandon_replacement) {
        host().abandon_replacement(replacement);
    } else if (replacement.file) {
        std::fclose(replacement.file);
    }
    replacement.file = nullptr;
}

}  // namespace pc
