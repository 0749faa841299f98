// Documents, keys and the work directory of the benchmarks.
#include "workload.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace bench {

// ---- documents -------------------------------------------------------------

std::string sjis_of_jis(std::uint16_t jis) {
    // Two JIS rows share one lead byte, so the row number is halved. Rows above 0x5E get a larger
    // base: 0x5E gives 0x2F + 0x70 = 0x9F, and 0x5F gives 0x30 + 0xB0 = 0xE0.
    const int j1 = jis >> 8;
    const int j2 = jis & 0xFF;
    int s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
    int s2 = 0;
    if (j1 & 1) {
        s2 = j2 + 0x1F;
        // Odd rows take the trail bytes from 0x40 and step over 0x7F, so a j2 of 0x60 becomes
        // 0x80. Even rows start at 0x9F: 0x3021 becomes 0x88 0x9F.
        if (s2 >= 0x7F) ++s2;
    } else {
        s2 = j2 + 0x7E;
    }
    return std::string{static_cast<char>(s1), static_cast<char>(s2)};
}

std::string fill_char(Fill fill, int n) {
    constexpr int first_level_count = 2965;  // 0x3021..0x4F53
    constexpr int second_level_rows = 36;    // 0x50..0x73, full rows only
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    switch (fill) {
        case Fill::kanji1: {
            // `n` wraps at the end of the level and must not be negative. Every 94 characters fill
            // a row: 94 gives 0x3121, and the last index, 2964, gives 0x4F53.
            const int i = n % first_level_count;
            return sjis_of_jis(static_cast<std::uint16_t>((0x30 + i / 94) << 8 | (0x21 + i % 94)));
        }
        case Fill::kanji2: {
            const int i = n % (second_level_rows * 94);
            return sjis_of_jis(static_cast<std::uint16_t>((0x50 + i / 94) << 8 | (0x21 + i % 94)));
        }
        case Fill::ascii:
        case Fill::mixed:
            break;
    }
    // sizeof counts the closing zero, hence the - 1: 62 characters, with 62 back at 'a'.
    // Fill::mixed ends up here as well.
    return std::string(1, letters[static_cast<std::size_t>(n) % (sizeof letters - 1)]);
}

std::string lines_of(Fill fill, int lines, int chars) {
    std::string text;
    // Runs on across line ends, so the next line continues the walk instead of repeating the last
    // one.
    int n = 0;
    for (int l = 0; l < lines; ++l) {
        for (int c = 0; c < chars; ++c) text += fill_char(fill, n++);
        text += "\r\n";
    }
    return text;
}

std::string mixed_document(std::size_t bytes) {
    std::string text;
    int n = 0;
    for (;;) {
        // A full line is 20 * 2 + 30 + 2 = 72 bytes, as each kanji takes two.
        std::string line;
        for (int c = 0; c < 20; ++c) line += fill_char(Fill::kanji1, n++);
        for (int c = 0; c < 30; ++c) line += fill_char(Fill::ascii, n++);
        line += "\r\n";
        if (text.size() + line.size() > bytes) break;
        text += line;
    }
    // The last line takes up the rest with letters.
    const std::size_t rest = bytes - text.size();
    // For 100 bytes, one line of 72 leaves 28: 26 letters and CR LF.
    if (rest >= 2) text += std::string(rest - 2, 'z') + "\r\n";
    return text;
}

std::string write_document(const std::string& name, const std::string& contents) {
    // Needs prepare_work_directory() first; before it the directory is empty and the path would
    // start at the root.
    const std::string path = work_directory() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return path;
}

// ---- keys ---------------------------------------------------------------------

pc::Key key_of(char c) {
    return {static_cast<std::uint8_t>(c), pc::us_scan_of(c)};
}

std::vector<pc::Key> keys_of(std::string_view text) {
    std::vector<pc::Key> keys;
    for (char c : text) keys.push_back(key_of(c));
    return keys;
}

// ---- the work directory -----------------------------------------------------------

namespace {
// Empty until prepare_work_directory() fills it; both accessors return a reference to it.
std::string work_dir;
}

const std::string& prepare_work_directory() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "tav-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so `pattern` holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    work_dir = pattern;
    const fs::path drive = fs::path(work_dir) / "drive_c";
    fs::copy(TAV_DRIVE_C_DIR, drive, fs::copy_options::recursive);
    setenv("TAV_DRIVE_C", drive.c_str(), 1);
    return work_dir;
}

const std::string& work_directory() {
    return work_dir;
}

}  // namespace bench
