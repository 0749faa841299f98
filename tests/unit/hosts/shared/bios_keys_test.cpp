// The BIOS key a terminal's or a page's character becomes: the key of a US
// keyboard that types it, with Shift for a shifted character.
#include "hosts/shared/bios_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(BiosKeys, EveryPrintableCharacterComesBackFromItsKey) {
    for (std::uint32_t c = 0x20; c <= 0x7E; ++c) {
        const auto key = hosts::bios_key_for_char(c, hosts::Modifiers{});
        ASSERT_TRUE(key.has_value()) << c;
        EXPECT_EQ(key->character, c) << c;
        EXPECT_NE(key->scan, 0) << c;
    }
    struct Case {
        std::uint32_t c;
        pc::Key key;
    };
    // Letters and their capitals share a key; Backspace comes as 8 or 0x7F.
    const Case cases[] = {{'a', {'a', 0x1E}},   {'A', {'A', 0x1E}},   {'z', {'z', 0x2C}},
                          {'1', {'1', 0x02}},   {'!', {'!', 0x02}},   {'@', {'@', 0x03}},
                          {' ', {' ', 0x39}},   {'/', {'/', 0x35}},   {'?', {'?', 0x35}},
                          {'\r', {'\r', 0x1C}}, {'\t', {'\t', 0x0F}}, {8, {8, 0x0E}},
                          {0x7F, {8, 0x0E}},    {0x1B, {0x1B, 0x01}}};
    for (const Case& k : cases) {
        const auto key = hosts::bios_key_for_char(k.c, hosts::Modifiers{});
        ASSERT_TRUE(key.has_value()) << k.c;
        EXPECT_EQ(*key, k.key) << k.c;
    }
    for (std::uint32_t c : {0u, 1u, 0x80u, 0x3042u})
        EXPECT_FALSE(hosts::bios_key_for_char(c, hosts::Modifiers{}).has_value()) << c;
}

}  // namespace
