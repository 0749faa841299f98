// The character conversions, and the round trip that decides whether a
// character is taken in. Natively they go through glibc's iconv, opened
// once. The web page's C library maps 0x815F to U+005C where glibc gives
// U+FF3C, so there (and in the native test of it, TAV_SHIFT_JIS_TABLE)
// they go through the build's JIS X 0208 table instead, which is glibc's
// EUC-JP and agrees with its SHIFT_JIS on every double-byte code: the
// encoding tests compare both with iconv for every code. The codes Windows
// adds (NEC's row 13, IBM's extensions), which SHIFT_JIS lacks, go through
// the build's table of code page 932 on both.
#include "hosts/shared/shift_jis_chars.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "hosts/shared/jis_unicode.h"
#include "hosts/shared/typed_chars.h"

#if defined(__EMSCRIPTEN__) && !defined(TAV_SHIFT_JIS_TABLE)
#define TAV_SHIFT_JIS_TABLE 1
#endif

#if TAV_SHIFT_JIS_TABLE
#include "text/sjis_codes.h"
#else
#include <iconv.h>
#endif

namespace hosts {

namespace {

void put_utf8(std::uint32_t c, std::string& out) {
    std::array<char, 4> bytes{};
    out.assign(bytes.data(), encode_utf8(c, bytes.data()));
}

// ---- the codes of code page 932 beyond JIS X 0208 ------------------------------

// The character of such a code into `utf8`; false for any other code.
bool utf8_of_cp932_extension(const std::uint8_t* bytes, std::size_t size, std::string& utf8) {
    if (size != 2) return false;
    const auto* lead =
        std::find(cp932_extension_leads.begin(), cp932_extension_leads.end(), bytes[0]);
    const std::uint8_t trail = bytes[1];
    if (lead == cp932_extension_leads.end() || trail < 0x40 || trail > 0xFC || trail == 0x7F)
        return false;
    const std::size_t t = trail < 0x7F ? trail - 0x40u : trail - 0x41u;
    const std::uint16_t c =
        cp932_extension_unicode[static_cast<std::size_t>(lead - cp932_extension_leads.begin()) *
                                    cp932_trails +
                                t];
    if (c == 0) return false;
    put_utf8(c, utf8);
    return true;
}

// The code page 932 code of the UTF-8 character `utf8` into `sjis`; false
// when it has none there.
bool cp932_extension_of(const char* utf8, std::size_t size, std::string& sjis) {
    Utf8Char c = decode_utf8(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(utf8), size));
    if (!c.valid || c.length != size || c.code > 0xFFFF) return false;
    auto found = std::lower_bound(
        cp932_back.begin(), cp932_back.end(), c.code,
        [](const Cp932Code& entry, std::uint32_t code) { return entry.unicode < code; });
    if (found == cp932_back.end() || found->unicode != c.code) return false;
    sjis.assign({static_cast<char>(found->code >> 8), static_cast<char>(found->code & 0xFF)});
    return true;
}

#if TAV_SHIFT_JIS_TABLE

// Double-byte codes go through the standard arithmetic between Shift_JIS
// and JIS X 0208, the half-width katakana by their fixed offset; the way
// back from Unicode is the same table, sorted by character at first use.
constexpr std::uint32_t first_half_kana = 0xFF61;  // U+FF61 is the byte 0xA1
constexpr std::uint8_t first_kana_byte = 0xA1;
constexpr std::uint8_t last_kana_byte = 0xDF;

// A JIS X 0208 code's character and its place in the table.
struct ByCharacter {
    std::uint16_t unicode = 0;
    std::uint16_t index = 0;  // (row - 0x21) * 94 + cell - 0x21
};
using CharacterOrder = std::array<ByCharacter, jis_codes>;

// The table's characters in ascending order, those without one (0) first.
const CharacterOrder& by_character() {
    static const CharacterOrder order = [] {
        CharacterOrder made{};
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = {jis_unicode[i], static_cast<std::uint16_t>(i)};
        std::sort(made.begin(), made.end(),
                  [](const ByCharacter& a, const ByCharacter& b) { return a.unicode < b.unicode; });
        return made;
    }();
    return order;
}

#else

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

#endif

}  // namespace

#if TAV_SHIFT_JIS_TABLE
namespace {

// The Shift-JIS bytes of the one UTF-8 character `utf8` (`size` bytes, not
// ASCII) into `sjis`; false when it has none.
bool shift_jis_of_char(const char* utf8, std::size_t size, std::string& sjis) {
    Utf8Char c = decode_utf8(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(utf8), size));
    if (!c.valid || c.length != size || c.code == 0) return false;
    sjis.clear();
    if (c.code >= first_half_kana &&
        c.code <= first_half_kana + (last_kana_byte - first_kana_byte)) {
        sjis += static_cast<char>(first_kana_byte + (c.code - first_half_kana));
        return true;
    }
    if (c.code > 0xFFFF) return false;
    const CharacterOrder& order = by_character();
    auto found = std::lower_bound(
        order.begin(), order.end(), c.code,
        [](const ByCharacter& entry, std::uint32_t code) { return entry.unicode < code; });
    if (found == order.end() || found->unicode != c.code)
        return cp932_extension_of(utf8, size, sjis);
    const auto jis =
        static_cast<std::uint16_t>((0x21 + found->index / 94) << 8 | (0x21 + found->index % 94));
    const std::uint16_t code = tav::jis_to_sjis(jis);
    sjis += static_cast<char>(code >> 8);
    sjis += static_cast<char>(code & 0xFF);
    return true;
}

}  // namespace

bool utf8_of_shift_jis_char(const char* sjis, std::size_t size, std::string& utf8) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sjis);
    if (size == 1) {
        if (bytes[0] < first_kana_byte || bytes[0] > last_kana_byte) return false;
        put_utf8(first_half_kana + (bytes[0] - first_kana_byte), utf8);
        return true;
    }
    if (size != 2) return false;
    const std::uint16_t jis =
        tav::sjis_to_jis(static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]));
    const int row = jis >> 8;
    const int cell = jis & 0xFF;
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E)
        return utf8_of_cp932_extension(bytes, size, utf8);
    const std::uint16_t c = jis_unicode[static_cast<std::size_t>((row - 0x21) * 94 + cell - 0x21)];
    if (c == 0) return utf8_of_cp932_extension(bytes, size, utf8);
    put_utf8(c, utf8);
    return true;
}

#else
namespace {

// The Shift-JIS bytes of the one UTF-8 character `utf8` (`size` bytes, not
// ASCII) into `sjis`; false when it has none.
bool shift_jis_of_char(const char* utf8, std::size_t size, std::string& sjis) {
    return convert_char(to_sjis(), utf8, size, sjis) || cp932_extension_of(utf8, size, sjis);
}

}  // namespace

bool utf8_of_shift_jis_char(const char* sjis, std::size_t size, std::string& utf8) {
    return convert_char(from_sjis(), sjis, size, utf8) ||
           utf8_of_cp932_extension(reinterpret_cast<const std::uint8_t*>(sjis), size, utf8);
}

#endif

int windows_form_of_char(char32_t c) {
    for (std::size_t i = 0; i < windows_forms.size(); ++i)
        if (windows_forms[i].windows == c) return static_cast<int>(i);
    return -1;
}

int windows_form_of_code(std::uint16_t code) {
    for (std::size_t i = 0; i < windows_forms.size(); ++i)
        if (windows_forms[i].code == code) return static_cast<int>(i);
    return -1;
}

bool exact_shift_jis_of_char(const std::string& utf8, std::string& sjis) {
    if (!shift_jis_of_char(utf8.data(), utf8.size(), sjis) || sjis.empty()) return false;
    if (static_cast<std::uint8_t>(sjis[0]) < 0x80) return false;
    std::string back;
    return utf8_of_shift_jis_char(sjis.data(), sjis.size(), back) && back == utf8;
}

}  // namespace hosts
