/*
 * Builds the index and the data it points into side by side, each record taking the size `dic` has
 * reached just before its group's first line is appended. Lines are not sorted, so a key that
 * returns after another key gets a second record.
 */
#include "support/dictionary_files.h"

namespace test {

std::string index_record(std::uint16_t key, std::uint32_t offset) {
    std::string r(6, '\0');
    r[0] = static_cast<char>(key & 0xFF);
    r[1] = static_cast<char>(key >> 8);
    for (std::size_t i = 0; i < 4; ++i) r[2 + i] = static_cast<char>(offset >> (8 * i));
    return r;
}

// The unsigned casts keep bytes above 0x7F from sign-extending into the other half; "A" alone
// gives 0x4100.
std::uint16_t index_key_of(const std::string& line) {
    const auto b0 = static_cast<std::uint8_t>(line.size() > 0 ? line[0] : 0);
    const auto b1 = static_cast<std::uint8_t>(line.size() > 1 ? line[1] : 0);
    return static_cast<std::uint16_t>(b0 << 8 | b1);
}

DictionaryFiles dictionary_files(const std::vector<std::string>& lines, const std::string& line_end,
                                 std::uint16_t closing_key) {
    DictionaryFiles d;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // With "aa1", "aa2", "bb" and "\n", records point at 0 and 8, and the closing one at 11.
        if (i == 0 || index_key_of(lines[i]) != index_key_of(lines[i - 1])) {
            d.idx += index_record(index_key_of(lines[i]), static_cast<std::uint32_t>(d.dic.size()));
        }
        d.offsets.push_back(static_cast<std::uint32_t>(d.dic.size()));
        d.dic += lines[i] + line_end;
    }
    d.idx += index_record(closing_key, static_cast<std::uint32_t>(d.dic.size()));
    return d;
}

}  // namespace test
