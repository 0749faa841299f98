// Small steps on host paths, for the emulated PC's drives and the hosts'
// own files alike.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace pc {

inline bool is_directory(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// snprintf that tells whether the whole text fitted.
template <typename... Args>
bool format(char* out, std::size_t size, const char* pattern, Args... args) {
    int n = std::snprintf(out, size, pattern, args...);
    return n >= 0 && static_cast<std::size_t>(n) < size;
}

// The directory that holds `path`'s last part: "/usr/bin" of "/usr/bin/tav".
inline bool parent_of(const char* path, char* parent, std::size_t size) {
    const char* slash = std::strrchr(path, '/');
    if (!slash || slash == path) return false;
    return format(parent, size, "%.*s", static_cast<int>(slash - path), path);
}

}  // namespace pc
