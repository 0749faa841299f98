// scaffolding: replaced by the real implementation
#include "platform/graphics.h"
namespace pc {
std::int16_t set_video_mode(std::int16_t) { return 0; }
void restore_start_mode() {}
bool in_graphics_mode() { return false; }
void clear_screen() {}
void set_color(std::int16_t) {}
void fill_rectangle(int, int, int, int) {}
void move_to(int, int) {}
void line_to(int, int) {}
void set_text_position(int, int) {}
void output_text(const char*) {}
void reset_graphics_state() {}
}
