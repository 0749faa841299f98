// The filter every outside text passes on its way to a terminal: what a
// terminal would act on (control characters, bytes of no UTF-8 character)
// comes out as '?', printable text as it was.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

std::string printable(const std::string& text, bool keep_layout = false, std::size_t size = 256) {
    std::array<char, 256> out{};
    const std::size_t n =
        pc::printable_text(text.data(), text.size(), out.data(), size, keep_layout);
    EXPECT_EQ(out[n], '\0');
    return std::string(out.data(), n);
}

TEST(PrintableText, ControlsAndStrayBytesBecomeQuestionMarks) {
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"ascii", "memo-2.txt", "memo-2.txt"},
        {"japanese", "\xE3\x83\xA1\xE3\x83\xA2.txt", "\xE3\x83\xA1\xE3\x83\xA2.txt"},  // メモ
        {"title_and_clear", "\x1b]2;owned\x07\x1b[2J", "?]2;owned??[2J"},
        {"del", "a\x7f", "a?"},
        {"line_end_and_tab", "a\nb\tc\r", "a?b?c?"},
        {"c1_csi_as_utf8",
         "a\xC2\x9B"
         "2J",
         "a?2J"},
        {"lone_c1_csi_byte",
         "a\x9B"
         "2J",
         "a?2J"},
        {"overlong_slash", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "?"},
        {"past_u10ffff", "\xF4\x90\x80\x80", "?"},
        {"cut_at_the_end", "a\xE3\x83", "a??"},
        {"no_break_space", "\xC2\xA0", "\xC2\xA0"},
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.name;
}

TEST(PrintableText, LayoutKeptWhenAskedAndCutToFitWhole) {
    EXPECT_EQ(printable("a\nb\tc\x1b\n", true), "a\nb\tc?\n");
    // A character that does not fit is left out whole.
    EXPECT_EQ(printable("ab\xE3\x83\xA1", false, 5), "ab");
    EXPECT_EQ(printable("abcdef", false, 4), "abc");
}

TEST(PrintableText, PrintableCharacters) {
    for (std::uint32_t c : {0x00u, 0x1Bu, 0x1Fu, 0x7Fu, 0x80u, 0x9Bu, 0x9Fu, 0xD800u, 0x110000u})
        EXPECT_FALSE(pc::is_printable_char(c)) << c;
    for (std::uint32_t c : {0x20u, 0x7Eu, 0xA0u, 0x3042u, 0xFF61u, 0x10FFFFu})
        EXPECT_TRUE(pc::is_printable_char(c)) << c;
}

}  // namespace
