/*
 * Converts text to Shift-JIS and prints bytes readably, for expected values and failure messages.
 */
#include "support/encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>

namespace test {

std::string sjis(const std::string& utf8) {
    iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = utf8;
    // Shift-JIS needs at most two bytes a character, so the output cannot run out of room.
    std::string out(in.size() * 2 + 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size();
    std::size_t ol = out.size();
    EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<std::size_t>(-1)) << utf8;
    iconv_close(cd);
    // `ol` counts the bytes left unused; cutting them drops the padding zeros.
    out.resize(out.size() - ol);
    return out;
}

std::string hex(const std::string& s) {
    std::string out;
    char b[4];
    for (unsigned char c : test::bytes_of(s)) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

}  // namespace test
