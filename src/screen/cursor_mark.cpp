// scaffolding: replaced by the real implementation
#include "screen/cursor_mark.h"
namespace tav {
std::int16_t mark_depth = 1;
std::uint16_t mark_enabled = 0;
void show_cursor_mark() {}
void hide_cursor_mark() {}
void draw_mark_line(std::int16_t, std::int16_t, std::int16_t) {}
void scroll_text_rows(std::int16_t) {}
void reset_cursor_mark() {}
}
