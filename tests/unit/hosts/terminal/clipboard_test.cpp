// The terminal's paste and copy strings: a bracketed paste's text taken code
// by code up to its end mark (a mark begun and broken off is text, and so is
// a whole one the paste goes on after), and the OSC 52 string of a copy.
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hosts/terminal/term_clipboard.h"

namespace {

// The codes after the start mark; what the clipboard holds once the end
// mark came (the first `resumed` end marks were text), or "(open)" when the
// paste still goes on.
std::string paste_of(const std::vector<int>& codes, int resumed = 0) {
    pc::reset_clipboard();
    hosts::begin_paste();
    for (int c : codes) {
        if (hosts::take_paste_code(c)) {
            EXPECT_FALSE(hosts::paste_goes_on());
            if (resumed-- > 0) {
                hosts::resume_paste();
                continue;
            }
            hosts::end_paste();
            EXPECT_TRUE(tav::open_clipboard());
            std::string text(tav::clipboard_text_size(), '\0');
            EXPECT_TRUE(tav::read_clipboard(reinterpret_cast<std::uint8_t*>(text.data())));
            EXPECT_TRUE(tav::close_clipboard());
            return text;
        }
    }
    return hosts::paste_goes_on() ? "(open)" : "(ended)";
}

std::vector<int> codes_of(const std::string& bytes) {
    std::vector<int> codes;
    for (char c : bytes) codes.push_back(static_cast<unsigned char>(c));
    return codes;
}

TEST(TermPaste, TextUpToTheEndMark) {
    const struct {
        const char* name;
        std::vector<int> codes;
        std::string clipboard;
    } cases[] = {
        {"plain", codes_of("ab\r\x1b[201~"), "ab\r\n"},
        {"end_mark_broken_off", codes_of("a\x1b[20x\x1b[201~"), "a\x1b[20x"},
        {"esc_before_the_end_mark", codes_of("\x1b\x1b[201~"), "\x1b"},
        {"no_end_mark_yet", codes_of("ab\x1b[201"), "(open)"},
        {"codes_after_the_end_mark_not_taken", codes_of("a\x1b[201~b"), "a"},
        // A key code curses made of bytes in the text is not text.
        {"curses_key_dropped", {'a', 0x103, 'b', 27, '[', '2', '0', '1', '~'}, "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(paste_of(c.codes), c.clipboard) << c.name;
}

TEST(TermPaste, AnEndMarkThatWasTextStaysInTheText) {
    // A paste holding the end mark and F3 (ESC O R) and n.
    EXPECT_EQ(paste_of(codes_of("\x1b[201~\x1bORn\x1b[201~"), 1), "\x1b[201~\x1bORn");
    EXPECT_EQ(paste_of(codes_of("a\x1b[201~\x1b[201~b\x1b[201~"), 2), "a\x1b[201~\x1b[201~b");
    EXPECT_EQ(paste_of(codes_of("a\x1b[201~b"), 1), "(open)");
}

TEST(TermPaste, StartMarkIsFoundAtTheEndOfTheCodes) {
    EXPECT_EQ(hosts::paste_start_at_end(codes_of("ab\x1b[200~")), 6u);
    EXPECT_EQ(hosts::paste_start_at_end(codes_of("\x1b[200~a")), 0u);
    EXPECT_EQ(hosts::paste_start_at_end(codes_of("[200~")), 0u);
    EXPECT_EQ(hosts::paste_start_at_end(codes_of("\x1b[201~")), 0u);
    EXPECT_TRUE(hosts::paste_end_at_end(codes_of("ab\x1b[201~")));
    EXPECT_FALSE(hosts::paste_end_at_end(codes_of("\x1b[201~a")));
    EXPECT_FALSE(hosts::paste_end_at_end(codes_of("\x1b[200~")));
}

TEST(TermCopy, Osc52HoldsTheLineAsUtf8WithLfInBase64) {
    const struct {
        std::string sjis;
        std::string osc;
    } cases[] = {
        {"abc\r\n", "\x1b]52;c;YWJjCg==\a"},
        {"ab", "\x1b]52;c;YWI=\a"},
        {"abc", "\x1b]52;c;YWJj\a"},
        {"\x93\xfa", "\x1b]52;c;5pel\a"},  // 日 is E6 97 A5
        {"", "\x1b]52;c;\a"},
    };
    for (const auto& c : cases) {
        std::array<char, 64> out{};
        const std::size_t n =
            hosts::osc52_copy(reinterpret_cast<const std::uint8_t*>(c.sjis.data()),
                              static_cast<std::uint32_t>(c.sjis.size()), out);
        EXPECT_EQ(std::string(out.data(), n), c.osc) << c.sjis;
    }
    std::array<char, 8> small{};
    EXPECT_EQ(hosts::osc52_copy(reinterpret_cast<const std::uint8_t*>("abc"), 3, small), 0u);
}

}  // namespace
