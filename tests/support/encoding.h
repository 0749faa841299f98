// Shift-JIS from UTF-8 through iconv, so that tests never take their
// expected bytes from the code under test.
#pragma once

#include <string>

namespace test {

std::string sjis(const std::string& utf8);  // fails the test when iconv refuses
std::string hex(const std::string& s);      // "82 A0 " and so on

}  // namespace test
