// Reading the user's file for tav-edit: what kind of file it is, whether it
// can be read, its bytes up to a bound.
#include "tav_edit/original_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tav_edit {

namespace {

// Called only once S_ISREG has failed, so the last line covers whatever kinds are left.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is not a regular file";
}

}  // namespace

ReadResult read_original(const std::string& path, std::size_t limit, std::string& bytes,
                         std::string& reason) {
    // Cleared before any check, so `bytes` is empty on every result but `read`.
    bytes.clear();
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        // ENOENT also comes when a directory in the path is missing; directory_exists_for tells
        // the two cases apart.
        if (errno == ENOENT) return ReadResult::missing;
        reason = std::string("cannot be read: ") + std::strerror(errno);
        return ReadResult::refused;
    }
    // Checked before the open, since opening a device can itself have an effect.
    if (!S_ISREG(status.st_mode)) {
        reason = kind_of(status.st_mode);
        return ReadResult::refused;
    }
    // O_NONBLOCK: should the name become a FIFO after the check, opening it
    // does not wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::string("cannot be read: ") + std::strerror(errno);
        return ReadResult::refused;
    }
    // Asks about the file now open, which may not be the one stat saw if the name was replaced in
    // between.
    if (fstat(fd, &status) != 0) {
        reason = std::string("cannot be read: ") + std::strerror(errno);
        close(fd);
        return ReadResult::refused;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = kind_of(status.st_mode);
        close(fd);
        return ReadResult::refused;
    }
    // One byte of room past the limit shows an oversized file without relying on its reported
    // size: with a limit of 10, 11 bytes read means too large, 10 or fewer fit. The limit must be
    // below the largest size_t, or the sum wraps to 0.
    std::vector<char> buffer(limit + 1);
    std::size_t got = 0;
    while (got < buffer.size()) {
        ssize_t n = read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = std::string("cannot be read: ") + std::strerror(errno);
            close(fd);
            return ReadResult::refused;
        }
        // End of file. A read may give fewer bytes than asked, so a short count alone does not end
        // the loop.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got > limit) return ReadResult::too_large;
    bytes.assign(buffer.data(), got);
    return ReadResult::read;
}

namespace {

// The directory part of `path`, without its last slash ("." for a bare
// name, "/" for a file at the root).
std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool directory_exists_for(const std::string& path) {
    struct stat status;
    return stat(directory_of(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool make_directories_for(const std::string& path, std::string& problem) {
    std::error_code error;
    std::filesystem::create_directories(directory_of(path), error);
    if (error)
        problem = "the directory " + directory_of(path) + " cannot be made: " + error.message();
    return !error;
}

}  // namespace tav_edit
