// The scratch directory of a tav-edit session and the copy in it.
#include "tav_edit/scratch_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tav_edit/write_back.h"

namespace tav_edit {

namespace {

constexpr char scratch_prefix[] = "tav-edit-";

bool process_runs(long pid) {
    // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does,
    // under another user. Zero and negative values are turned away first, since kill would take
    // them as process groups.
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// The scratch directories in `base` that sessions of this user killed
// outright left ("tav-edit-<pid>-XXXXXX" of a process that is gone),
// removed; one that keeps a text that was not saved stays for the user.
void clear_stale_scratch_directories(const std::string& base) {
    DIR* dir = opendir(base.c_str());
    if (dir == nullptr) return;
    // Paths are gathered first and removed after closedir, so the listing does not change while
    // readdir walks it.
    std::vector<std::string> stale;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, scratch_prefix, sizeof scratch_prefix - 1) != 0) continue;
        const char* rest = name + sizeof scratch_prefix - 1;
        char* end = nullptr;
        const long pid = std::strtol(rest, &end, 10);
        // For "tav-edit-1234-Ab3xYz" strtol gives 1234 and stops at the dash; "tav-edit-notes" has
        // no digits, so end equals rest and the entry is left alone.
        if (end == rest || *end != '-' || process_runs(pid)) continue;
        struct stat status {};
        // A symbolic link is judged as itself, so it fails the directory test and its target is
        // never cleared.
        if (fstatat(dirfd(dir), name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(status.st_mode) || status.st_uid != geteuid())
            continue;
        const std::string path = base + "/" + name;
        struct stat marker {};
        if (stat((path + "/" + unsaved_marker).c_str(), &marker) == 0) continue;
        stale.push_back(path);
    }
    closedir(dir);
    for (const std::string& path : stale) remove_scratch_directory(path);
}

}  // namespace

bool make_scratch_directory(std::string& directory, std::string& reason) {
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is passed over like an unset one, because the caller is promised an
    // absolute path.
    std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    clear_stale_scratch_directories(base);
    // Named after the session's process, so that a later start can tell a
    // directory whose session was killed outright.
    const std::string pattern =
        "/" + std::string(scratch_prefix) + std::to_string(static_cast<long>(getpid())) + "-XXXXXX";
    std::vector<char> name(base.begin(), base.end());
    // The extra 1 copies the terminating NUL; mkdtemp needs a writable C string, as it replaces
    // the six X's in place.
    name.insert(name.end(), pattern.c_str(), pattern.c_str() + pattern.size() + 1);
    // mkdtemp makes the directory with mode 0700.
    if (mkdtemp(name.data()) == nullptr) {
        reason = "cannot make a scratch directory in " + base + ": " + std::strerror(errno);
        return false;
    }
    directory = name.data();
    return true;
}

void remove_scratch_directory(const std::string& directory) {
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            // With flag 0 this removes a file or a link itself, but not a directory; one found
            // here would stay and make the rmdir below fail.
            unlinkat(dirfd(dir), entry->d_name, 0);
        }
        closedir(dir);
    }
    rmdir(directory.c_str());
}

// The last dot splits the name, then each part is filtered and cut: "My report.final.docx" gives
// "MYREPORT.DOC", and ".profile" gives "PROFILE.TXT". Different names can give the same result.
std::string dos_name_for(const std::string& base_name) {
    std::size_t dot = base_name.rfind('.');
    if (dot == 0) dot = std::string::npos;  // ".profile" has no extension
    auto keep = [](const std::string& part, std::size_t most) {
        std::string kept;
        for (char c : part) {
            unsigned char u = static_cast<unsigned char>(c);
            if (kept.size() < most && u < 0x80 && std::isalnum(u))
                kept += static_cast<char>(std::toupper(u));
        }
        return kept;
    };
    std::string stem = keep(base_name.substr(0, dot), 8);
    std::string extension = dot == std::string::npos ? "" : keep(base_name.substr(dot + 1), 3);
    if (stem.empty()) stem = "DOCUMENT";
    if (extension.empty()) extension = "TXT";
    return stem + "." + extension;
}

bool write_new_file(const std::string& path, const std::string& bytes) {
    // O_EXCL makes the open fail when the name is already there, even as a link, so nothing
    // existing is overwritten.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure too, so the loop cannot spin; the partly written
        // file stays behind.
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return close(fd) == 0;
}

bool read_whole_file(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bytes.clear();
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    // fread gives 0 both at the end and on an error, and only ferror tells them apart; after an
    // error `bytes` holds the part read so far.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace tav_edit
