/*
 * Gives the harnesses a scratch directory that lives as long as the process, whole-file reads and
 * writes in it, and two helpers for dictionaries. One helper sorts lines into the order of the
 * index and builds the file pair from them; the other compares a dictionary before and after a
 * run. Failing to make the scratch root or to open a file for writing aborts, while a missing file
 * on reading is reported through the return value.
 */
#include "harness_common.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/dictionary_files.h"

namespace fuzz {

namespace {

// Owns the scratch root. The destructor runs at a normal exit but not after std::abort, so an
// aborted run leaves its files in place.
struct Scratch {
    std::string root;
    Scratch() {
        // A writable array, because mkdtemp replaces the X's in it.
        char name[] = "/tmp/tav-fuzz-XXXXXX";
        if (mkdtemp(name) == nullptr) std::abort();
        root = name;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

}  // namespace

std::string scratch_dir(const std::string& name) {
    // Made on the first call and shared by all later ones. `name` may be nested, as in
    // "dictionary/dic", and may exist already.
    static Scratch scratch;
    std::string path = scratch.root + "/" + name;
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return path;
}

void put_file(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string get_file(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A missing file and an empty one give the same result; file_size tells them apart.
    if (f == nullptr) return bytes;
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, n);
    std::fclose(f);
    return bytes;
}

long file_size(const std::string& path) {
    struct stat s;
    if (stat(path.c_str(), &s) != 0) return -1;
    return static_cast<long>(s.st_size);
}

void make_dictionary_pair(std::vector<std::string> lines, std::string& index,
                          std::string& dictionary) {
    // By group, and within a group by the lines' bytes as unsigned values.
    std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        const std::uint16_t ka = test::index_key_of(a), kb = test::index_key_of(b);
        if (ka != kb) return ka < kb;
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                // Where char is signed, 0x82 would count as -126 and sort ahead of 'i' (0x69).
                return static_cast<std::uint8_t>(x) < static_cast<std::uint8_t>(y);
            });
    });
    const test::DictionaryFiles files = test::dictionary_files(lines, "\n", 0);
    index = files.idx;
    dictionary = files.dic;
}

std::string lines_only_reordered(const std::string& before, const std::string& after) {
    // Equal sizes let the loop below index both strings with one offset.
    if (before.size() != after.size()) {
        return "size changed from " + std::to_string(before.size()) + " to " +
               std::to_string(after.size());
    }
    std::size_t start = 0;
    // The round at i == size closes a last line that has no LF.
    for (std::size_t i = 0; i <= before.size(); ++i) {
        if (i < before.size() && before[i] != '\n' && after[i] != '\n') continue;
        // Reached when either side has an LF here; if the bytes differ, only one of them has it.
        if (i < before.size() && before[i] != after[i]) {
            return "line end moved at offset " + std::to_string(i);
        }
        std::string a = before.substr(start, i - start), b = after.substr(start, i - start);
        // Sorted copies are equal only if each byte occurs equally often: "ab" against "ba"
        // passes, "ab" against "aa" does not.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a != b) return "the line at offset " + std::to_string(start) + " holds other bytes";
        start = i + 1;
    }
    return "";
}

}  // namespace fuzz
