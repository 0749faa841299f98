// Replacing host files: a temporary file beside the old one, flushed,
// synced and renamed over it.
#include "hosts/shared/file_replacement.h"

#include <fcntl.h>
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
    replacement.file = nullptr;
    replacement.temp_path[0] = '\0';
    replacement.final_path[0] = '\0';
    replacement.had_old_file = false;
    replacement.old_mode = 0;
}

unsigned new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace

bool begin_file_replacement(const char* path, FileReplacement& replacement, bool follow_link) {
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

bool finish_file_replacement(FileReplacement& replacement) {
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

void abandon_file_replacement(FileReplacement& replacement) {
    if (replacement.file) {
        std::fclose(replacement.file);
        replacement.file = nullptr;
    }
    if (replacement.temp_path[0]) unlink(replacement.temp_path);
    replacement.temp_path[0] = '\0';
}

bool begin_save(const char* path, const SaveTarget& target, FileReplacement& replacement,
                bool& to_conflict) {
    if (!to_conflict) to_conflict = !still_save_target(target, path);
    if (!to_conflict) return begin_file_replacement(path, replacement, true);
    const std::string conflict = conflict_path_of(path);
    if (!begin_file_replacement(conflict.c_str(), replacement, false)) return false;
    if (target.existed && target.mode != 0) {
        replacement.had_old_file = true;
        replacement.old_mode = target.mode;
    }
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
