// Noting the file a path names and telling whether it still does.
#include "hosts/shared/save_target.h"

#include <sys/stat.h>

#include <cerrno>

#include "hosts/shared/text_encoding.h"

namespace hosts {

SaveTarget note_save_target(const char* path) {
    SaveTarget target;
    target.noted = true;
    struct stat status {};
    if (lstat(path, &status) != 0) return target;
    target.was_link = S_ISLNK(status.st_mode);
    if (target.was_link && stat(path, &status) != 0) {
        // A dangling link: a save through it would create a file where it
        // points, which is not the file that was opened.
        target.existed = true;
        target.device = 0;
        target.inode = 0;
        return target;
    }
    target.existed = true;
    target.device = status.st_dev;
    target.inode = status.st_ino;
    target.mode = status.st_mode & 07777;
    return target;
}

bool still_save_target(const SaveTarget& target, const char* path) {
    struct stat status {};
    if (lstat(path, &status) != 0) return !target.existed && errno == ENOENT;
    if (!target.existed) return false;
    const bool link = S_ISLNK(status.st_mode);
    if (link != target.was_link) return false;
    if (link && stat(path, &status) != 0) return false;
    return target.inode != 0 && status.st_dev == target.device && status.st_ino == target.inode;
}

std::string conflict_path_of(const std::string& path) {
    return path + ".tav-conflict";
}

std::string conflict_saved_line() {
    return shown_in_shift_jis("他で変更されていたので .tav-conflict に保存しました");
}

}  // namespace hosts
