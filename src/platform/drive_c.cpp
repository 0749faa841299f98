// Drive C:'s directory when TAV_DRIVE_C names none: the build's own drive
// (a build whose programs are never installed names it), the drive_c of
// the build tree a program lies in, or the installed program's, which the
// host's machine gives (HostLink::installed_drive_c).
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/host_link.h"
#include "platform/host_paths.h"

namespace pc {

#ifndef TAV_DEFAULT_DRIVE_C
#define TAV_DEFAULT_DRIVE_C ""
#endif

static bool has_cache(const char* directory) {
    std::array<char, host_path_size> cache{};
    struct stat status;
    return format(cache.data(), cache.size(), "%s/CMakeCache.txt", directory) &&
           stat(cache.data(), &status) == 0 && S_ISREG(status.st_mode);
}
static bool build_tree_data_of(const char* exe_path, char* data_dir, std::size_t size) {
    if (!exe_path || exe_path[0] != '/') return false;
    std::array<char, host_path_size> directory{};
    if (!parent_of(exe_path, directory.data(), directory.size())) return false;
    // An installed program: <prefix>/bin is never a build tree's top, even
    // when the prefix lies inside one.
    const char* name = std::strrchr(directory.data(), '/');
    if (std::strcmp(name, "/bin") == 0 && !has_cache(directory.data())) return false;
    // The programs stand at the build tree's top, the tests and benchmarks
    // a folder or two below it.
    for (int level = 0; level < 3; ++level) {
        if (has_cache(directory.data())) {
            return format(data_dir, size, "%s/drive_c", directory.data()) && is_directory(data_dir);
        }
        std::array<char, host_path_size> up{};
        if (!parent_of(directory.data(), up.data(), up.size())) return false;
        directory = up;
    }
    return false;
}

// The build's drive C: of an executable in a build tree: drive_c beside the
// CMakeCache.txt of the executable's directory or of one of its two
// parents (the programs, the tests, the benchmarks); otherwise the
// installed program's. "" (a drive that opens nothing) after a line on
// standard error when the program is neither. Decided once per process.
const char* default_drive_c() {
    if (TAV_DEFAULT_DRIVE_C[0]) return TAV_DEFAULT_DRIVE_C;
    static bool decided = false;
    static std::array<char, host_path_size> drive_c{};
    static const char* result = "";
    if (decided) return result;
    decided = true;

    std::array<char, host_path_size> exe{};
    ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n <= 0) return result;
    exe[static_cast<std::size_t>(n)] = '\0';
    const char* installed = nullptr;
    if (build_tree_data_of(exe.data(), drive_c.data(), drive_c.size())) {
        result = drive_c.data();
    } else if (host().installed_drive_c && (installed = host().installed_drive_c()) != nullptr) {
        result = installed;
    } else {
        std::fprintf(stderr, "tav: %s is neither installed nor in a build tree; set TAV_DRIVE_C\n",
                     exe.data());
    }
    return result;
}

}  // namespace pc
