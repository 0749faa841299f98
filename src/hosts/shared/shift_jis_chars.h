// One character between UTF-8 and Shift-JIS, as glibc's SHIFT_JIS converts
// it, and the rule by which tav-edit and the clipboard take a character in:
// only a form that converts back to the very same character. The one home
// of these conversions, for tav-edit's files and the hosts' clipboards.
#pragma once

#include <cstddef>
#include <string>

namespace hosts {

// The UTF-8 bytes of the one Shift-JIS character `sjis` (`size` bytes, not
// ASCII) into `utf8`; false when it has none.
bool utf8_of_shift_jis_char(const char* sjis, std::size_t size, std::string& utf8);

// The Shift-JIS form of the UTF-8 character `utf8` (not ASCII) that the
// editor can hold and give back unchanged: not ASCII itself (the yen sign
// and the overline would come back as the backslash and the tilde), and
// converting back to exactly `utf8`. False when it has none.
bool exact_shift_jis_of_char(const std::string& utf8, std::string& sjis);

}  // namespace hosts
