// The scratch directory of a tav-edit session and the copy in it.
#include "tav_edit/scratch_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tav_edit {

bool make_scratch_directory(std::string& directory, std::string& reason) {
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is passed over, as the path handed back has to be absolute.
    std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // mkdtemp writes the final name over the X's, so it needs a writable, terminated buffer.
    std::vector<char> name(base.begin(), base.end());
    const char pattern[] = "/tav-edit-XXXXXX";
    name.insert(name.end(), pattern, pattern + sizeof pattern);  // with its terminator
    // mkdtemp makes the directory with mode 0700.
    if (mkdtemp(name.data()) == nullptr) {
        reason = "cannot make a scratch directory in " + base + ": " + std::strerror(errno);
        return false;
    }
    directory = name.data();
    return true;
}

// Errors are not reported: an entry that cannot be unlinked stays, and rmdir then fails and leaves
// the directory. A link is removed itself, not what it points to.
void remove_scratch_directory(const std::string& directory) {
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            unlinkat(dirfd(dir), entry->d_name, 0);
        }
        closedir(dir);
    }
    rmdir(directory.c_str());
}

// Splits at the last dot, then filters and cuts each part: "my notes.text" gives MYNOTES.TEX,
// "a.tar.gz" gives ATAR.GZ, ".profile" gives PROFILE.TXT. Different names can give the same
// result.
std::string dos_name_for(const std::string& base_name) {
    std::size_t dot = base_name.rfind('.');
    if (dot == 0) dot = std::string::npos;  // ".profile" has no extension
    auto keep = [](const std::string& part, std::size_t most) {
        std::string kept;
        for (char c : part) {
            // std::isalnum is undefined for negative values, which a plain char can hold for bytes
            // from 0x80 up.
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
    // With O_EXCL the open fails if the name exists, even as a dangling link, so no file is
    // overwritten.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // close can report a write error that came late, so its result counts too. After a failure the
    // partly written file stays in place.
    return close(fd) == 0;
}

bool read_whole_file(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    // Cleared only after the open, so a file that cannot be opened leaves the caller's `bytes` as
    // they were.
    bytes.clear();
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    // fread gives 0 both at the end and on an error; only ferror tells them apart. On an error
    // `bytes` keeps the part read so far.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace tav_edit
