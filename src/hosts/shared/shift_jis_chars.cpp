// The character conversions through the C library's iconv, opened once,
// and the round trip that decides whether a character is taken in.
#include "hosts/shared/shift_jis_chars.h"

#include <iconv.h>

#include <array>
#include <cstdint>

namespace hosts {

namespace {

// (iconv_t)-1 when the C library has none.
iconv_t to_sjis() {
    static iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
    return cd;
}
iconv_t from_sjis() {
    static iconv_t cd = iconv_open("UTF-8", "SHIFT_JIS");
    return cd;
}

// One character through `cd` into `out`; false when it has no form there.
bool convert_char(iconv_t cd, const char* in, std::size_t n, std::string& out) {
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::array<char, 16> buffer{};
    char* source = const_cast<char*>(in);
    std::size_t source_left = n;
    char* target = buffer.data();
    std::size_t target_left = buffer.size();
    if (iconv(cd, &source, &source_left, &target, &target_left) == static_cast<std::size_t>(-1) ||
        source_left != 0)
        return false;
    out.assign(buffer.data(), buffer.size() - target_left);
    return true;
}

}  // namespace

bool shift_jis_of_char(const char* utf8, std::size_t size, std::string& sjis) {
    return convert_char(to_sjis(), utf8, size, sjis);
}

bool utf8_of_shift_jis_char(const char* sjis, std::size_t size, std::string& utf8) {
    return convert_char(from_sjis(), sjis, size, utf8);
}

bool exact_shift_jis_of_char(const std::string& utf8, std::string& sjis) {
    if (!shift_jis_of_char(utf8.data(), utf8.size(), sjis) || sjis.empty()) return false;
    if (static_cast<std::uint8_t>(sjis[0]) < 0x80) return false;
    std::string back;
    return utf8_of_shift_jis_char(sjis.data(), sjis.size(), back) && back == utf8;
}

}  // namespace hosts
