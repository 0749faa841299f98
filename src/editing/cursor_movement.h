// Cursor commands over the display lines.
#pragma once

#include <cstdint>

namespace tav {

void cursor_up();
void cursor_down();
void step_left();  // no mark handling of its own
void cursor_right();
void cursor_left();
void line_home();
void line_end();
void page_up();
void page_down();
void text_top();
void text_end();

}  // namespace tav
