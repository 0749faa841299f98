// Typed characters onto the editor's one-byte codes, and the UTF-8 reading
// the window, the terminal and the web page need for them (the clipboard's
// text and tav-edit's files are read with it too).
#include "hosts/shared/typed_chars.h"

namespace hosts {

std::optional<std::uint8_t> editor_byte_for(std::uint32_t c) {
    if (c >= 0x20 && c <= 0x7E) return static_cast<std::uint8_t>(c);
    if (c == 0xA5) return 0x5C;    // ¥: JIS X 0201 draws 0x5C as the yen sign
    if (c == 0x203E) return 0x7E;  // ‾: and 0x7E as the overline
    if (c >= 0xFF61 && c <= 0xFF9F) return static_cast<std::uint8_t>(c - 0xFF61 + 0xA1);
    return std::nullopt;
}

Utf8Char decode_utf8(std::span<const std::uint8_t> bytes) {
    constexpr Utf8Char malformed = {0xFFFD, 1, false};
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t lowest = 0;  // the smallest character of that length (no overlong forms)
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        lowest = 0x10000;
    } else {
        return malformed;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return {0, 0, false};
        if ((bytes[i] & 0xC0) != 0x80) return {0xFFFD, i, false};
        code = code << 6 | (bytes[i] & 0x3Fu);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {0xFFFD, length, false};
    }
    return {code, length, true};
}

std::size_t encode_utf8(std::uint32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | c >> 6);
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | c >> 12);
        out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | c >> 18);
    out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace hosts
