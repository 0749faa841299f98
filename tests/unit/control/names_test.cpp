// The file-name rules of the one argument and the base name shown on the
// status row.
#include <gtest/gtest.h>

#include <string>

#include "control/startup.h"

namespace {

TEST(BadNameChar, RejectsExactlyTheListedBytes) {
    std::string rejected;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
    // loop.
    for (int c = 0; c < 256; ++c) {
        if (tav::is_bad_name_char(static_cast<std::uint8_t>(c)))
            rejected.push_back(static_cast<char>(c));
    }
    // Built in ascending byte order, as the loop above collects, because the strings are compared
    // position by position; a new punctuation byte must go in at its place by code.
    std::string expected;
    for (int c = 0; c <= 0x20; ++c) expected.push_back(static_cast<char>(c));
    expected += "\"*+,/:;<=>?[\\]|";
    // DEL and the whole upper half are refused, which is why "\xB1.TXT" fails in the rules below.
    for (int c = 0x7F; c < 256; ++c) expected.push_back(static_cast<char>(c));
    EXPECT_EQ(rejected, expected);
}

struct NameCase {
    const char* argument;
    bool valid;
};

TEST(CheckFileName, Rules) {
    // The limits are eight characters before the dot and three after: ABCDEFGHI has nine and
    // A.TEXT has four. A:B.TXT passes although a colon is a refused byte, since only B.TXT is
    // examined.
    const NameCase cases[] = {
        {"ABCDEFGH.TXT", true},
        {"ABCDEFGHI", false},
        {"ABCDEFGHI.T", false},
        {"A.TEXT", false},
        {"A.B.C", false},
        {".TXT", false},
        {"A.", true},
        {"A", true},
        {"ABCDEFGH", true},
        {"DIR\\", false},
        {"C:", false},
        {"", false},
        {"a+b\\dir/OK.TXT", true},  // the directory part is not examined
        {"C:\\X\\A.TXT", true},
        {"A:B.TXT", true},
        {"D/ABC.TXT", true},
        {"\xB1.TXT", false},
        {"A B", false},
        {"A~B.T-T", true},
        {"ABCDEFGHIJKLM", false},  // longer than 12
        {"ABC.DEF.", false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(tav::check_file_name(c.argument), c.valid) << "\"" << c.argument << "\"";
    }
}

// A name alone (as the page checks a file's name) holds no directory: a
// separator is a byte DOS refuses.
TEST(IsDosName, ANameWithASeparatorIsNone) {
    const NameCase cases[] = {
        {"OK.TXT", true},  {"A:B.TXT", false}, {"D/ABC.TXT", false},
        {"DIR\\A", false}, {"C:", false},      {"A.", true},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(tav::is_dos_name(c.argument), c.valid) << "\"" << c.argument << "\"";
    }
}

TEST(BaseNameOf, AfterTheLastBackslashColonOrSlash) {
    const std::pair<const char*, const char*> cases[] = {
        {"A.TXT", "A.TXT"},   {"C:\\DIR\\A.TXT", "A.TXT"},
        {"C:A.TXT", "A.TXT"}, {"dir/sub/A.TXT", "A.TXT"},
        {"DIR\\", ""},        {"", ""},
        {"a\\b:c/d", "d"},
    };
    // EXPECT_STREQ compares characters, not pointers, and tells null from empty, so "DIR\\" must
    // give an empty string.
    for (const auto& [path, base] : cases) EXPECT_STREQ(tav::base_name_of(path), base) << path;
}

}  // namespace
