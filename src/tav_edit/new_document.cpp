/*
 * Finds a free name for a new document by probing the file system: first for a folder that exists,
 * then for each numbered name in turn. Nothing reserves the name that is returned, so it may be
 * taken by the time a file is written there.
 */
#include "tav_edit/new_document.h"

#include <sys/stat.h>

#include <cstdlib>

namespace tav_edit {

namespace {

constexpr int most_names = 999;

bool is_directory(const std::string& path) {
    // stat follows links, so a link to a directory counts as one.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Anything at the path, a dangling link included, takes the name.
bool is_taken(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string new_document_path() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/' || !is_directory(home)) return "";
    std::string folder = std::string(home) + "/Documents";
    if (!is_directory(folder)) folder = home;
    for (int n = 1; n <= most_names; ++n) {
        std::string path = folder + (n == 1 ? "/memo.txt" : "/memo-" + std::to_string(n) + ".txt");
        if (!is_taken(path)) return path;
    }
    return "";
}

}  // namespace tav_edit
