// The 8 x 8 character set on the real PC: always the built-in set, the
// same bytes the emulated PC draws (not the adapter's ROM font), so that
// both screens are alike to the pixel. The linker script puts the set in
// the code segment, beside the code, to leave the data segment its room:
// its rows are read through CS.
#include "platform/charset.h"

#include "platform_dos/machine.h"

namespace pc {

void character_rows(std::uint8_t code, CharacterRows& rows) {
    std::uint16_t code_segment;
    asm("movw %%cs, %0" : "=r"(code_segment));
    const auto at = reinterpret_cast<std::uintptr_t>(builtin_charset.data()) + code * rows.size();
    dos::copy_from_far_address({code_segment, static_cast<std::uint16_t>(at)}, rows.data(),
                               rows.size());
}

}  // namespace pc
