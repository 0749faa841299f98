// The graphics library for CGA mode 6: mode switches, colour, filled
// rectangles, lines and 8 x 8 text, all drawn through the video memory
// procedures of video_memory.h. The same library serves every machine:
// how a mode is set and where the bytes go is the machine's
// (set_adapter_mode).
#include "platform/graphics.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/charset.h"
#include "platform/video_memory.h"

namespace pc {

constexpr int text_columns = 80;  // cells of the 8 x 8 grid across
constexpr int text_rows = 25;     // cells of the 8 x 8 grid down
constexpr int cell_size = 8;      // pixels across and down a text cell

namespace {

// The library's state, with its start values: reset_graphics_state assigns
// a fresh one (and clears video memory).
struct GraphicsState {
    bool graphics_mode_set = false;  // mode 6 is in effect (else the start-up text mode)
    bool drawing_foreground = true;  // the drawing colour shows as foreground (index >= 1)
    int current_x = 0;               // current position of move_to / line_to, pixels
    int current_y = 0;
    int text_row = 1;     // text position, 1-based row of the 8 x 8 grid
    int text_column = 1;  // text position, 1-based column of the 8 x 8 grid
};
GraphicsState graphics_state;
constexpr auto& graphics_mode_set = graphics_state.graphics_mode_set;
constexpr auto& drawing_foreground = graphics_state.drawing_foreground;
constexpr auto& current_x = graphics_state.current_x;
constexpr auto& current_y = graphics_state.current_y;
constexpr auto& text_row = graphics_state.text_row;
constexpr auto& text_column = graphics_state.text_column;

}  // namespace

// ---- pixel writing ------------------------------------------------------------

// Sets the bits of `mask` in the byte at `offset` to the drawing colour.
static inline void put_bits(std::size_t offset, std::uint8_t mask) {
    const std::uint8_t old = read_video(offset);
    write_video(offset, drawing_foreground ? static_cast<std::uint8_t>(old | mask)
                                           : static_cast<std::uint8_t>(old & ~mask));
}

static inline void put_pixel(int x, int y) {
    if (x < 0 || x >= screen_width || y < 0 || y >= screen_height) return;
    put_bits(video_offset(x, y), static_cast<std::uint8_t>(0x80u >> (x % 8)));
}

// One pixel line from x1 to x2 (both included, already on the screen): the
// partial bytes at the edges bit by bit, the bytes in between whole.
static void put_span(int x1, int x2, int y) {
    std::size_t line = video_offset(0, y);
    // Both ends lie on the screen: the callers clip them to it.
    const auto first_byte = static_cast<std::size_t>(x1 / 8);
    const auto last_byte = static_cast<std::size_t>(x2 / 8);
    auto left_mask = static_cast<std::uint8_t>(0xFFu >> (x1 % 8));
    auto right_mask = static_cast<std::uint8_t>(0xFFu << (7 - x2 % 8));
    if (first_byte == last_byte) {
        put_bits(line + first_byte, static_cast<std::uint8_t>(left_mask & right_mask));
        return;
    }
    // Edge bytes the span covers whole (rows blanked from a character's
    // cell to the text area's edge) go with the bytes in between.
    const std::size_t from = left_mask == 0xFF ? first_byte : first_byte + 1;
    const std::size_t to = right_mask == 0xFF ? last_byte + 1 : last_byte;
    if (from != first_byte) put_bits(line + first_byte, left_mask);
    std::uint8_t whole = drawing_foreground ? 0xFF : 0x00;
    fill_video(line + from, whole, to - from);
    if (to == last_byte) put_bits(line + last_byte, right_mask);
}

// ---- modes and colour ---------------------------------------------------------------

std::int16_t set_video_mode(std::int16_t mode) {
    if (mode != graphics_mode) return 0;
    graphics_state = {};
    if (!set_adapter_mode(true)) return 0;
    graphics_mode_set = true;
    clear_screen();
    // The library gives the number of text rows of the new mode.
    return text_rows;
}

void restore_start_mode() {
    graphics_mode_set = false;
    set_adapter_mode(false);
}

bool in_graphics_mode() {
    return graphics_mode_set;
}

void clear_screen() {
    fill_video(0, 0, video_memory_size);
}

// Mode 6 has colours 0 and 1; the adapter shows every index above 1 in the
// foreground, as the cursor mark's colour 7 relies on.
void set_color(std::int16_t index) {
    drawing_foreground = index >= 1;
}

// ---- rectangles and lines ---------------------------------------------------------

void fill_rectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x2 < 0 || y2 < 0 || x1 >= screen_width || y1 >= screen_height) return;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 >= screen_width) x2 = screen_width - 1;
    if (y2 >= screen_height) y2 = screen_height - 1;
    for (int y = y1; y <= y2; ++y) put_span(x1, x2, y);
}

void move_to(int x, int y) {
    current_x = x;
    current_y = y;
}

void line_to(int x, int y) {
    int x0 = current_x;
    int y0 = current_y;
    current_x = x;
    current_y = y;
    if (x0 == x || y0 == y) {
        // Vertical and horizontal lines (the cursor mark) are rectangles one
        // pixel wide: clipped once, written without stepping.
        fill_rectangle(x0, y0, x, y);
        return;
    }
    // Bresenham over the whole line, both end points included; pixels off
    // the screen are skipped one by one.
    int dx = std::abs(x - x0);
    int dy = -std::abs(y - y0);
    int step_x = x0 < x ? 1 : -1;
    int step_y = y0 < y ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        put_pixel(x0, y0);
        if (x0 == x && y0 == y) break;
        int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x0 += step_x;
        }
        if (doubled <= dx) {
            error += dx;
            y0 += step_y;
        }
    }
}

// ---- text -----------------------------------------------------------------------------

void set_text_position(int row, int column) {
    text_row = row;
    text_column = column;
}

void output_text(const char* text) {
    if (*text == 0) return;
    const bool row_on_grid = text_row >= 1 && text_row <= text_rows;
    // A cell starts on an even pixel line (cells are 8 lines high), so its
    // lines alternate between the banks: lines 0, 2, 4, 6 are 80 bytes
    // apart in the even bank, lines 1, 3, 5, 7 the same in the odd bank.
    const std::size_t row_base = video_offset(0, (text_row - 1) * cell_size);
    for (const char* p = text; *p; ++p) {
        auto code = static_cast<std::uint8_t>(*p);
        // A cell outside the grid is not drawn; the position still advances.
        if (row_on_grid && text_column >= 1 && text_column <= text_columns) {
            // Text is always drawn in the foreground on the background: the
            // whole cell is replaced, whatever the drawing colour.
            CharacterRows glyph{};
            character_rows(code, glyph);
            put_cell(row_base + static_cast<std::size_t>(text_column - 1), glyph.data(), 1,
                     static_cast<std::size_t>(cell_size));
        }
        ++text_column;
    }
}

void reset_graphics_state() {
    graphics_state = {};
    clear_screen();
}

}  // namespace pc
