// Replacing host files: a temporary file beside the old one, flushed,
// synced and renamed over it.
#include "hosts/shared/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/shared/recovery_copies.h"

namespace hosts {

namespace {

// The directory part of `path` into `directory`: "." for a bare name.
void directory_of(const char* path, char* directory, std::size_t size) {
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        std::snprintf(directory, size, ".");
    else if (slash == path)
        std::snprintf(directory, size, "/");
    else
        std::snprintf(directory, size, "%.*s", static_cast<int>(slash - path), path);
}

void clear_replacement(FileReplacement& replacement) {
    const bool holding = replacement.holding;
    replacement = FileReplacement{};
    replacement.holding = holding;
}

// ---- the ending signals wait while a file is replaced ----

constexpr int ending_signals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
int held = 0;          // replacements under way (tav-edit's runs inside the editor's)
sigset_t before_held;  // the mask before the first

void hold_ending_signals(FileReplacement& replacement) {
    sigset_t ending;
    sigemptyset(&ending);
    for (int sig : ending_signals) sigaddset(&ending, sig);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &ending, &before);
    if (held++ == 0) before_held = before;
    replacement.holding = true;
}

void release_ending_signals(FileReplacement& replacement) {
    if (!replacement.holding) return;
    replacement.holding = false;
    if (--held == 0) sigprocmask(SIG_SETMASK, &before_held, nullptr);
}

// ---- writing in place after a backup ----

bool copy_bytes(int from, int to) {
    std::array<char, 65536> block{};
    for (;;) {
        ssize_t n = read(from, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(to, block.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

// Copies the file open on `from` over the file open on `to` (truncated
// first) and syncs it.
bool overwrite(int from, int to) {
    return lseek(from, 0, SEEK_SET) == 0 && ftruncate(to, 0) == 0 && lseek(to, 0, SEEK_SET) == 0 &&
           copy_bytes(from, to) && fsync(to) == 0;
}

// The old file keeps its inode (its other names, its owner): a backup copy
// of it is made and synced, the new bytes are written over it and synced,
// and the backup goes. Should the writing fail, the old bytes are put back
// from the backup, which stays when even that fails.
bool write_in_place(FileReplacement& replacement) {
    int target = open(replacement.final_path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    int fresh = open(replacement.temp_path, O_RDONLY | O_CLOEXEC);
    std::array<char, pc::host_path_size> backup_path{};
    std::array<char, pc::host_path_size> directory{};
    directory_of(replacement.final_path, directory.data(), directory.size());
    const char* slash = std::strrchr(replacement.final_path, '/');
    const char* name = slash ? slash + 1 : replacement.final_path;
    const int length =
        std::snprintf(backup_path.data(), backup_path.size(), "%s/.%.200s.tav-backup-%d-XXXXXX",
                      directory.data(), name, static_cast<int>(getpid()));
    const bool named = length > 0 && static_cast<std::size_t>(length) < backup_path.size();
    int backup = named && target >= 0 && fresh >= 0 ? mkstemp(backup_path.data()) : -1;
    bool ok = backup >= 0 &&
              fchmod(backup, static_cast<mode_t>(replacement.old_mode & 0700)) == 0 &&
              copy_bytes(target, backup) && fsync(backup) == 0;
    bool written = ok && overwrite(fresh, target);
    if (ok && !written && overwrite(backup, target)) ok = false;  // put back; the save failed
    const int saved = errno;
    if (backup >= 0) {
        close(backup);
        if (written || !ok) unlink(backup_path.data());
    }
    if (fresh >= 0) close(fresh);
    if (target >= 0) close(target);
    unlink(replacement.temp_path);
    errno = saved;
    return written;
}

unsigned new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace

static bool begin_unheld(const char* path, FileReplacement& replacement, bool follow_link) {
    clear_replacement(replacement);
    std::array<char, pc::host_path_size> host_path{};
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
        replacement.old_owner = status.st_uid;
        replacement.old_group = status.st_gid;
        replacement.in_place = status.st_nlink > 1;
    } else if (errno != ENOENT) {
        return false;
    }

    std::array<char, pc::host_path_size> directory{};
    directory_of(host_path.data(), directory.data(), directory.size());
    // Named after the document and what it is, since a save that dies before
    // its rename leaves it behind: ".DOC.TXT.tav-unfinished-save-1a2B3c".
    // The document is whole then, and the file may be deleted.
    const char* slash = std::strrchr(host_path.data(), '/');
    const char* name = slash ? slash + 1 : host_path.data();
    int n = std::snprintf(replacement.temp_path, sizeof replacement.temp_path,
                          "%s/.%.200s.tav-unfinished-save-%d-XXXXXX", directory.data(), name,
                          static_cast<int>(getpid()));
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

bool begin_file_replacement(const char* path, FileReplacement& replacement, bool follow_link) {
    FileReplacement fresh;
    hold_ending_signals(fresh);
    const bool ok = begin_unheld(path, fresh, follow_link);
    if (!ok) release_ending_signals(fresh);
    fresh.holding = ok;
    replacement = fresh;
    return ok;
}

// The new file takes the old one's owner and group, which only root may
// give; false when they differ and cannot be given.
static bool keep_owner(int fd, const FileReplacement& replacement) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return false;
    if (status.st_uid == replacement.old_owner && status.st_gid == replacement.old_group)
        return true;
    return fchown(fd, replacement.old_owner, replacement.old_group) == 0;
}

static bool finish_held(FileReplacement& replacement) {
    if (!replacement.file) return false;
    std::FILE* file = replacement.file;
    replacement.file = nullptr;
    unsigned mode = replacement.forced_mode != 0 ? replacement.forced_mode
                    : replacement.had_old_file   ? replacement.old_mode
                                                 : new_file_mode();
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    ok = ok && fchmod(fileno(file), static_cast<mode_t>(mode)) == 0;
    if (ok && replacement.had_old_file && !replacement.in_place)
        replacement.in_place = !keep_owner(fileno(file), replacement);
    ok = ok && fsync(fileno(file)) == 0;
    ok = (std::fclose(file) == 0) && ok;
    if (ok && replacement.in_place) {
        if (!write_in_place(replacement)) return false;
    } else {
        ok = ok && std::rename(replacement.temp_path, replacement.final_path) == 0;
        if (!ok) {
            const int saved = errno;
            unlink(replacement.temp_path);
            errno = saved;
            return false;
        }
    }
    // The rename is on the disk only once the directory is: best effort,
    // since some file systems cannot sync a directory and the new contents
    // are already in place.
    std::array<char, pc::host_path_size> directory{};
    directory_of(replacement.final_path, directory.data(), directory.size());
    int dir_fd = open(directory.data(), O_RDONLY | O_DIRECTORY);
    if (dir_fd >= 0) {
        fsync(dir_fd);
        close(dir_fd);
    }
    recovery_file_replaced(replacement.final_path);
    return true;
}

bool finish_file_replacement(FileReplacement& replacement) {
    const bool ok = finish_held(replacement);
    release_ending_signals(replacement);
    return ok;
}

void abandon_file_replacement(FileReplacement& replacement) {
    if (replacement.file) {
        std::fclose(replacement.file);
        replacement.file = nullptr;
    }
    if (replacement.temp_path[0]) unlink(replacement.temp_path);
    replacement.temp_path[0] = '\0';
    release_ending_signals(replacement);
}

void clear_unfinished_saves(const char* host_path) {
    std::array<char, pc::host_path_size> directory{};
    directory_of(host_path, directory.data(), directory.size());
    const char* slash = std::strrchr(host_path, '/');
    const std::string prefix =
        std::string(".") + (slash ? slash + 1 : host_path) + ".tav-unfinished-save-";
    DIR* dir = opendir(directory.data());
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        // "<pid>-XXXXXX" after the prefix; a name without the pid is an
        // older program's, whose run is over.
        const char* rest = entry->d_name + prefix.size();
        char* end = nullptr;
        const long pid = std::strtol(rest, &end, 10);
        if (end != rest && *end == '-' && pid > 0 &&
            (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            continue;  // a save under way
        struct stat status {};
        if (fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        if (status.st_uid == geteuid())
            unlinkat(dirfd(dir), entry->d_name, 0);
        else
            std::fprintf(stderr,
                         "tav: %s/%s is an unfinished save that another user left; it is kept\n",
                         directory.data(), entry->d_name);
    }
    closedir(dir);
}

bool begin_save(const char* path, const SaveTarget& target, FileReplacement& replacement,
                bool& to_conflict) {
    if (!to_conflict) to_conflict = !still_save_target(target, path);
    if (!to_conflict) return begin_file_replacement(path, replacement, true);
    const std::string conflict = conflict_path_of(path);
    if (!begin_file_replacement(conflict.c_str(), replacement, false)) return false;
    if (target.existed) replacement.forced_mode = target.mode;
    return true;
}

// ---- the emulated PC's saves -------------------------------------------------------

namespace {

FileReplacement pc_replacement;  // the system saves one file at a time
struct Document {
    std::array<char, pc::host_path_size> path{};  // "" until noted
    SaveTarget target;
    bool saving = false;         // pc_replacement is a save of it
    bool to_conflict = false;    // ... which goes to the conflict copy
    bool conflict_news = false;  // a save went there, not said yet
};
Document document;

}  // namespace

void note_document_target(const char* host_path) {
    std::snprintf(document.path.data(), document.path.size(), "%s", host_path);
    document.target = note_save_target(host_path);
}

bool document_saved_to_conflict() {
    const bool news = document.conflict_news;
    document.conflict_news = false;
    return news;
}

bool begin_pc_replacement(pc::Replacement& replacement) {
    abandon_file_replacement(pc_replacement);
    document.saving =
        document.path[0] != '\0' && std::strcmp(replacement.path, document.path.data()) == 0;
    document.to_conflict = false;
    const bool ok =
        document.saving
            ? begin_save(replacement.path, document.target, pc_replacement, document.to_conflict)
            : begin_file_replacement(replacement.path, pc_replacement, true);
    if (!ok) return false;
    replacement.file = pc_replacement.file;
    return true;
}

bool finish_pc_replacement(pc::Replacement& replacement) {
    replacement.file = nullptr;
    if (!finish_file_replacement(pc_replacement)) return false;
    if (document.saving && document.to_conflict)
        document.conflict_news = true;
    else if (document.saving)
        document.target = note_save_target(document.path.data());
    document.saving = false;
    return true;
}

void abandon_pc_replacement(pc::Replacement& replacement) {
    replacement.file = nullptr;
    abandon_file_replacement(pc_replacement);
}

}  // namespace hosts
