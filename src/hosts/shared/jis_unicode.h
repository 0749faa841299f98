// Unicode for the codes of JIS X 0208, made at build time from glibc's
// iconv (tools/make_jis_unicode): index (row - 0x21) * 94 + cell - 0x21,
// 0 where the code has no character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace hosts {

constexpr int jis_codes = 94 * 94;
extern const std::array<std::uint16_t, jis_codes> jis_unicode;

// The codes Windows' code page 932 adds to Shift-JIS, as glibc's CP932 has
// them: NEC's row 13 (lead byte 0x87: circled digits, Roman numerals, ㈱),
// NEC's selection of IBM's extensions (0xED, 0xEE) and IBM's extensions
// (0xFA to 0xFC: 髙, 﨑, ...). Unicode for each lead byte's 188 trail bytes
// (0x40 to 0x7E, 0x80 to 0xFC), 0 where the code has no character.
constexpr std::array<std::uint8_t, 6> cp932_extension_leads = {0x87, 0xED, 0xEE, 0xFA, 0xFB, 0xFC};
constexpr int cp932_trails = 188;
constexpr std::size_t cp932_extension_codes = cp932_extension_leads.size() * cp932_trails;
extern const std::array<std::uint16_t, cp932_extension_codes> cp932_extension_unicode;

// A character of those codes and the one code it is written as (of the
// several an IBM character has, the one CP932 gives: IBM's own, or NEC's
// row 13), in ascending order of character. Characters JIS X 0208 has
// already (∵, ≒, ...) are not among them.
struct Cp932Code {
    std::uint16_t unicode;
    std::uint16_t code;  // lead byte high, trail byte low
};
constexpr std::size_t cp932_back_codes = 447;
extern const std::array<Cp932Code, cp932_back_codes> cp932_back;

}  // namespace hosts
