// scaffolding: replaced by the real implementation
#include "text/cursor_movement.h"
namespace tav {
void cursor_up() {}
void cursor_down() {}
void step_right() {}
void step_left() {}
void cursor_right() {}
void cursor_left() {}
void line_home() {}
void line_end() {}
void page_up() {}
void page_down() {}
void text_top() {}
void text_end() {}
// The mode has no name here since the empty body ignores it, so no unused-parameter warning can
// arise.
void redraw_text(std::int16_t) {}
}
