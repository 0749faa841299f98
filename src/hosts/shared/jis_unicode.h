// Unicode for the codes of JIS X 0208, made at build time from glibc's
// iconv (tools/make_jis_unicode): index (row - 0x21) * 94 + cell - 0x21,
// 0 where the code has no character.
#pragma once

#include <array>
#include <cstdint>

namespace hosts {

constexpr int jis_codes = 94 * 94;
extern const std::array<std::uint16_t, jis_codes> jis_unicode;

}  // namespace hosts
