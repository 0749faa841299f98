// scaffolding: replaced by the real implementation
#include "text/text_buffer.h"
namespace tav {
std::uint8_t* TextBuffer = nullptr;
std::uint16_t text_length = 0;
std::uint16_t modified = 0;
std::array<std::uint16_t, line_table_size> line_start{};
std::array<std::uint8_t, line_table_size> line_chars{};
std::int16_t line_count = 0, layout_resume_line = 0, top_line = 0;
std::int16_t cursor_line = 0, cursor_column = 0;
std::uint16_t cursor_offset = 0;
std::int16_t cursor_x = 0, cursor_y = 0;
bool is_lead_byte(std::uint8_t) { return false; }
bool pairs_at(std::uint16_t) { return false; }
LaidOutLine lay_out_line(std::uint16_t) { return {}; }
void update_layout(std::int16_t) {}
std::int16_t measure_cursor() { return 0; }
void locate_cursor() {}
void allocate_text_buffer() {}
void reset_text_state() {}
}
