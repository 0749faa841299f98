// The text's bytes as Shift-JIS: which bytes open and which end a
// double-byte character, the control codes a text holds (CR LF ends a line,
// TAB), and the standard arithmetic between Shift_JIS codes and JIS X 0208
// codes (row and cell, each plus 0x20). The one home of these rules for the
// system, the hosts and tav-edit. Inline: the row drawing converts every
// double-byte character it draws.
#pragma once

#include <cstdint>

namespace tav {

constexpr std::uint8_t cr_byte = 0x0D;
constexpr std::uint8_t lf_byte = 0x0A;
constexpr std::uint8_t tab_byte = 0x09;

// A byte no plain text holds: NUL, the control codes other than TAB, LF,
// FF, CR and ESC, and DEL. A trail byte is never one of them.
constexpr bool is_binary_byte(std::uint8_t b) {
    return (b < 0x20 && b != tab_byte && b != lf_byte && b != 0x0C && b != cr_byte && b != 0x1B) ||
           b == 0x7F;
}

// A byte that opens a double-byte character: 0x81..0x9F or 0xE0..0xFC.
constexpr bool is_lead_byte(std::uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A byte that can end a double-byte character: 0x40..0x7E or 0x80..0xFC.
constexpr bool is_trail_byte(std::uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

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
