// One character between UTF-8 and Shift-JIS, as glibc's SHIFT_JIS converts
// it (and, for the codes Windows adds to it, as its code page 932 does), and
// the rule by which tav-edit and the clipboard take a character in:
// only a form that converts back to the very same character. The one home
// of these conversions, for tav-edit's files and the hosts' clipboards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hosts {

// Six codes of JIS X 0208 that Windows' code page 932 gives other characters
// than glibc's SHIFT_JIS does: ～ (U+FF5E) for 〜 0x8160, ∥ (U+2225) for ‖
// 0x8161, － (U+FF0D) for − 0x817C, ￠ ￡ (U+FFE0, U+FFE1) for ¢ £ 0x8191,
// 0x8192, ￢ (U+FFE2) for ¬ 0x81CA. Both forms are taken in as the code.
struct WindowsForm {
    char32_t windows;    // code page 932's character
    char32_t jis;        // SHIFT_JIS's
    std::uint16_t code;  // the Shift-JIS code of both
};
constexpr std::array<WindowsForm, 6> windows_forms = {{
    {0xFF5E, 0x301C, 0x8160},
    {0x2225, 0x2016, 0x8161},
    {0xFF0D, 0x2212, 0x817C},
    {0xFFE0, 0x00A2, 0x8191},
    {0xFFE1, 0x00A3, 0x8192},
    {0xFFE2, 0x00AC, 0x81CA},
}};

// The place in windows_forms of the character `c` in Windows' form, or -1.
int windows_form_of_char(char32_t c);

// The place in windows_forms of the Shift-JIS code `code`, or -1.
int windows_form_of_code(std::uint16_t code);

// The UTF-8 bytes of the one Shift-JIS character `sjis` (`size` bytes, not
// ASCII) into `utf8`; false when it has none.
bool utf8_of_shift_jis_char(const char* sjis, std::size_t size, std::string& utf8);

// The Shift-JIS form of the UTF-8 character `utf8` (not ASCII) that the
// editor can hold and give back unchanged: not ASCII itself (the yen sign
// and the overline would come back as the backslash and the tilde), and
// converting back to exactly `utf8`. False when it has none.
bool exact_shift_jis_of_char(const std::string& utf8, std::string& sjis);

}  // namespace hosts
