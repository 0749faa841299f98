// One-row scrolling of the text rows inside video memory.
#pragma once

#include <cstdint>

namespace tav {

void scroll_text_rows(std::int16_t direction);  // 0 down, 1 up

}  // namespace tav
