// scaffolding: replaced by the real implementation
#include "screen/row_drawing.h"
namespace tav {
void draw_row_text(const std::uint8_t*, std::int16_t, std::int16_t, std::int16_t) {}
void clear_row(std::int16_t) {}
void clear_row_from_cursor(std::int16_t) {}
void draw_half_width(std::uint8_t, std::int16_t, std::int16_t) {}
std::uint16_t sjis_to_jis(std::uint16_t c) { return c; }
std::uint16_t jis_to_sjis(std::uint16_t c) { return c; }
void draw_status(const char*) {}
}
