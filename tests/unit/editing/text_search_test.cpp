// find_in_text at the edges of the text and of its characters: the last
// bytes of the document, a search from the last character, a text found
// only at the cursor, and trail bytes that hold what is looked for.
#include "editing/text_search.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_buffer.h"

namespace {

struct SearchCase {
    const char* name;
    std::string document;
    std::string what;
    std::uint16_t from;      // offset of the cursor's character
    std::uint16_t expected;  // offset found, or not_found
};

const SearchCase search_cases[] = {
    {"last_byte_of_the_document", "abc", "c", 0, 2},
    {"running_into_the_end_marker", "abc", "c\r", 0, tav::not_found},
    {"longer_than_the_document", "ab", "abc", 0, tav::not_found},
    {"whole_document_at_the_cursor", "abc", "abc", 0, 0},
    {"from_the_last_character_wraps", "abab", "a", 3, 0},
    {"wrap_takes_the_first_before", "axaxa", "a", 4, 0},
    {"next_after_the_cursor", "axaxa", "a", 0, 2},
    {"nothing_to_find", "abc", "", 0, tav::not_found},
    {"empty_document", "", "a", 0, tav::not_found},
    // ｃ (82 83) then A: 83 41 is ア in its second byte on.
    {"trail_and_next_byte_are_no_character", "\x82\x83\x41", "\x83\x41", 0, tav::not_found},
    {"trail_byte_alone_is_no_character", "\x83\x41x\x41", "\x41", 0, 3},
    // 82 78 is a character (x its trail byte); the last 82, just before the
    // end marker, stands alone.
    {"letter_as_trail_byte", "\x82x\x82", "x", 0, tav::not_found},
    {"lone_lead_byte_before_the_end_marker", "a\x82", "\x82", 0, 1},
};

TEST(FindInText, Cases) {
    tav::allocate_text_buffer();
    for (const SearchCase& c : search_cases) {
        tav::reset_text_state();
        tav::install_document(reinterpret_cast<const std::uint8_t*>(c.document.data()),
                              static_cast<std::uint16_t>(c.document.size()), false);
        EXPECT_EQ(tav::find_in_text(reinterpret_cast<const std::uint8_t*>(c.what.data()),
                                    static_cast<std::uint16_t>(c.what.size()), c.from),
                  c.expected)
            << c.name;
    }
}

}  // namespace
