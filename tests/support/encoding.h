// Shift-JIS from UTF-8 through iconv, so that tests never take their
// expected bytes from the code under test.
#pragma once

#include <initializer_list>
#include <span>
#include <string>

namespace test {

// A list of byte values written as numbers.
using byte_list = std::initializer_list<unsigned char>;

// The bytes of a string as the unsigned values they are.
inline std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

std::string sjis(const std::string& utf8);  // fails the test when iconv refuses
std::string hex(const std::string& s);      // "82 A0 " and so on

}  // namespace test
