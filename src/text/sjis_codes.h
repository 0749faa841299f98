// The standard arithmetic between Shift_JIS codes and JIS X 0208 codes
// (row and cell, each plus 0x20). Inline: the row drawing converts every
// double-byte character it draws.
#pragma once

#include <cstdint>

namespace tav {

inline std::uint16_t sjis_to_jis(std::uint16_t code) {
    unsigned h = code >> 8;
    unsigned l = code & 0xFF;
    if (h >= 0xF0) return code;
    h = h < 0xA0 ? h - 0x70 : h - 0xB0;
    if (l >= 0x80) l -= 1;
    h = 2 * h;
    if (l >= 0x9E) {
        l -= 0x5E;
    } else {
        h -= 1;
    }
    l -= 0x1F;
    return static_cast<std::uint16_t>(((h & 0xFF) << 8) | (l & 0xFF));
}

inline std::uint16_t jis_to_sjis(std::uint16_t code) {
    unsigned h = code >> 8;
    unsigned l = code & 0xFF;
    if (h & 1) {
        l += 0x1F;
        if (l >= 0x7F) l += 1;
    } else {
        l += 0x7E;
    }
    h = (h - 0x21) / 2 + 0x81;
    if (h >= 0xA0) h += 0x40;
    return static_cast<std::uint16_t>(((h & 0xFF) << 8) + l);
}

}  // namespace tav
