// The 8 x 8 character set of the graphics library: 256 characters of 8
// bytes, top row first, most significant bit leftmost. Built in (made at
// build time from packaged fonts); TAV_CHARSET names a 2048-byte file that
// replaces it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

constexpr std::size_t charset_size = 2048;
using Charset = std::array<std::uint8_t, charset_size>;

extern const Charset builtin_charset;  // generated at build time

// The set in use: TAV_CHARSET's file when it names one of exactly 2048
// bytes, the built-in set otherwise. Read once, on first use.
const Charset& active_charset();
void reset_charset();  // forget the loaded set, for tests

// The 8 rows of character `code` in the set in use, as the graphics library
// draws them (on the real PC the set lies outside the program's data).
using CharacterRows = std::array<std::uint8_t, 8>;
void character_rows(std::uint8_t code, CharacterRows& rows);

}  // namespace pc
