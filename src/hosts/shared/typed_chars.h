// The characters a keyboard types, as the editor's one-byte codes: ASCII,
// and the few characters outside ASCII that the one-byte half of Shift-JIS
// (JIS X 0201) has — the yen sign and the overline, which take the places
// of the backslash and the tilde, and the half-width katakana. The window,
// the terminal and the web page hand typed text through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace hosts {

// The byte the editor stores for Unicode character `c`: 0x20..0x7E for
// printable ASCII, 0x5C for U+00A5 YEN SIGN, 0x7E for U+203E OVERLINE,
// 0xA1..0xDF for U+FF61..U+FF9F; nothing for every other character.
std::optional<std::uint8_t> editor_byte_for(std::uint32_t c);

// The byte-order mark (U+FEFF) a UTF-8 text may begin with.
constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

struct Utf8Char {
    std::uint32_t code = 0;  // the character; U+FFFD for a malformed sequence
    std::size_t length = 0;  // bytes it takes; 0 when the sequence is cut off at the end
    bool valid = false;      // a whole character in its shortest form
};

// The UTF-8 character at the start of `bytes` (not empty). A byte that cannot
// start a character, or a sequence broken by a byte that cannot continue it,
// counts as one malformed character of the bytes before the break.
Utf8Char decode_utf8(std::span<const std::uint8_t> bytes);

// The UTF-8 bytes of character `c` (at most 0x10FFFF) into `out`, which has
// room for four; gives how many it wrote.
std::size_t encode_utf8(std::uint32_t c, char* out);

}  // namespace hosts
