// Form conversions of composed text: the full-width form of half-width
// bytes (used by Enter and F9 in the composition) and the toggle between
// hiragana and katakana (F7, Tab). The Shift-JIS/JIS arithmetic belongs to
// the row drawing; the composition decides what is converted and when.
#include "input/char_forms.h"

#include <cstring>

#include "screen/row_drawing.h"
#include "text/sjis_codes.h"
#include "text/text_buffer.h"

namespace tav {

namespace {

// Builds the symbol string: a space everywhere, then the half-width partner
// of each symbol of row 1 that has one, at its position (code - 0x8140).
constexpr std::array<std::uint8_t, 89> make_full_width_symbols() {
    struct Partner {
        std::uint8_t half;
        std::uint8_t position;
    };
    constexpr Partner partners[] = {
        {0x20, 0},  {0xA4, 1},  {0xA1, 2},  {0x2C, 3},  {0x2E, 4},  {0xA5, 5},  {0x3A, 6},
        {0x3B, 7},  {0x3F, 8},  {0x21, 9},  {0xDE, 10}, {0xDF, 11}, {0x5E, 15}, {0x5F, 17},
        {0xB0, 27}, {0x2F, 30}, {0x7E, 32}, {0x7C, 34}, {0x60, 37}, {0x27, 38}, {0x22, 40},
        {0x28, 41}, {0x29, 42}, {0x5B, 45}, {0x5D, 46}, {0x7B, 47}, {0x7D, 48}, {0xA2, 53},
        {0xA3, 54}, {0x2B, 59}, {0x2D, 60}, {0x3D, 65}, {0x3C, 67}, {0x3E, 68}, {0x5C, 79},
        {0x24, 80}, {0x25, 83}, {0x23, 84}, {0x26, 85}, {0x2A, 86}, {0x40, 87},
    };
    std::array<std::uint8_t, 89> symbols{};
    for (std::size_t i = 0; i < 88; ++i) symbols[i] = ' ';
    for (const Partner& p : partners) symbols[p.position] = p.half;
    symbols[88] = 0;
    return symbols;
}

constexpr std::uint16_t first_symbol_code = 0x8140;  // Shift-JIS code of position 0
constexpr std::size_t full_width_limit = 17;         // longest string made full-width, bytes
constexpr std::size_t full_width_room = 40;          // bytes of the result buffer

}  // namespace

// Half-width partners of the codes 0x8140 + i; a space where there is none.
const std::array<std::uint8_t, 89> FullWidthSymbols = make_full_width_symbols();
static_assert(sizeof(FullWidthSymbols) == 89);

std::uint16_t to_full_width_char(std::uint8_t c) {
    if (c <= 25 || (c >= 128 && c <= 160) || c >= 224) return c;
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint16_t>(c + 0x821F);
    if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(c + 0x8220);
    if (c >= '0' && c <= '9') return static_cast<std::uint16_t>(c + 0x821F);
    for (std::size_t i = 0; i < 88; ++i) {
        if (FullWidthSymbols[i] == c) return static_cast<std::uint16_t>(first_symbol_code + i);
    }
    return c;
}

std::uint16_t to_full_width(std::uint8_t* s) {
    std::size_t n = std::strlen(reinterpret_cast<const char*>(s));
    if (n > full_width_limit) return 0;
    // The result is built apart from s: a converted byte takes two places.
    std::array<std::uint8_t, full_width_room> result{};
    std::size_t out = 0;
    std::size_t j = 0;
    while (j < n) {
        std::uint16_t c = to_full_width_char(s[j]);
        if (c == s[j]) {
            // No full-width form: the byte goes across with the one after it,
            // which keeps a double-byte character whole. For the last byte
            // that is the terminating zero.
            result[out++] = s[j];
            result[out++] = s[j + 1];
            j += 2;
        } else {
            result[out++] = static_cast<std::uint8_t>(c >> 8);
            result[out++] = static_cast<std::uint8_t>(c & 0xFF);
            j += 1;
        }
    }
    result[out] = 0;
    std::memcpy(s, result.data(), out + 1);
    return static_cast<std::uint16_t>(n);
}

void toggle_kana_form(std::uint8_t* t, std::uint16_t m) {
    std::uint16_t i = 0;
    while (i < m) {
        if (!is_lead_byte(t[i])) {
            ++i;
            continue;
        }
        std::uint16_t code = sjis_to_jis(static_cast<std::uint16_t>(t[i] * 256 + t[i + 1]));
        std::uint16_t row = code >> 8;
        if (row == 0x24 || row == 0x25) {
            code = jis_to_sjis(static_cast<std::uint16_t>(code ^ 0x0100));
            t[i] = static_cast<std::uint8_t>(code >> 8);
            t[i + 1] = static_cast<std::uint8_t>(code & 0xFF);
        }
        i = static_cast<std::uint16_t>(i + 2);
    }
}

}  // namespace tav
