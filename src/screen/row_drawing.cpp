// Drawing a run of Shift-JIS bytes on one screen row, and blanking rows.
// Half-width bytes go through the graphics library's 8 x 8 text output;
// double-byte characters are handed to the font store as JIS codes (the
// arithmetic is text/sjis_codes.h's). Which bytes to draw is the callers'
// business.
#include "screen/row_drawing.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/graphics.h"
#include "platform/video_memory.h"
#include "screen/font_store.h"
#include "text/geometry.h"
#include "text/sjis_codes.h"
#include "text/text_buffer.h"

namespace tav {

namespace {

constexpr std::uint8_t end_of_line_mark = 0x11;  // a small triangle in the IBM PC set

// Offset in TextBuffer of a byte, or -1 when the byte is not in the text.
// Inside the text a lead byte pairs as the layout pairs it (pairs_at);
// elsewhere (status strings) a lead byte always takes the next byte.
long offset_in_text(const std::uint8_t* p) {
    if (TextBuffer == nullptr) return -1;
    std::less_equal<const std::uint8_t*> le;
    std::less<const std::uint8_t*> lt;
    if (le(TextBuffer, p) && lt(p, TextBuffer + text_length)) return p - TextBuffer;
    return -1;
}

void blank_row_part(std::int16_t row, int from_x) {
    int y_row = row * row_height + top_y;
    pc::set_color(0);
    pc::fill_rectangle(from_x, y_row, screen_right_x - 1, y_row + row_height - 1);
    pc::set_color(1);
}

// Half-width bytes drawn side by side, from pixel x on the row whose top is
// y_row, through the graphics library's 8 x 8 text output: one position
// and one string for the run, each byte in the next cell of the grid, as
// a position and a one-byte string for each would draw them.
class HalfWidthRun {
  public:
    void add(std::uint8_t byte, int x) {
        if (length_ == 0) x_ = x;
        bytes_[length_++] = static_cast<char>(byte);
    }
    void draw(std::int16_t y_row) {
        if (length_ == 0) return;
        bytes_[length_] = 0;
        const unsigned column = (static_cast<unsigned>(x_) + 8) / 8;
        const unsigned text_row = (static_cast<unsigned>(y_row) + 16) / 8;
        pc::set_text_position(static_cast<int>(text_row), static_cast<int>(column));
        pc::output_text(bytes_.data());
        length_ = 0;
    }

  private:
    // A run lies on the screen: at most its 80 cells.
    std::array<char, pc::screen_width / half_width_advance + 1> bytes_;
    std::size_t length_ = 0;
    int x_ = 0;
};

}  // namespace

void draw_row_text(const std::uint8_t* bytes, std::int16_t count, std::int16_t row,
                   std::int16_t mode) {
    const std::int16_t cursor_row = static_cast<std::int16_t>(cursor_line - top_line);
    const bool partial = mode == partial_mode && row == cursor_row;
    if (partial) {
        clear_row_from_cursor(row);
    } else {
        clear_row(row);
    }
    // x is kept wider than 16 bits: a long status string must not wrap it
    // back onto the screen.
    int x = left_x;
    const std::int16_t y_row = static_cast<std::int16_t>(row * row_height + top_y);
    const int first_drawn_x = partial ? left_x + cursor_x : left_x;
    // A character is drawn only when it lies right of the cursor's cell in
    // partial mode, and only when it ends on the screen: one reaching past
    // pixel column 639 is left out, though it still advances x.
    auto drawn = [&](int width) { return x >= first_drawn_x && x + width - 1 <= screen_right_x; };

    const long text_offset = offset_in_text(bytes);
    const std::uint8_t* p = bytes;
    HalfWidthRun run;
    while (count > 0) {
        std::uint8_t b = *p;
        bool pairs = is_lead_byte(b);
        if (pairs && text_offset >= 0) {
            pairs = pairs_at(static_cast<std::uint16_t>(text_offset + (p - bytes)));
        }
        if (b == cr_byte) {
            if (drawn(half_width_advance)) run.add(end_of_line_mark, x);
            run.draw(y_row);
            return;
        }
        if (pairs) {
            run.draw(y_row);
            std::uint8_t t = p[1];
            ++p;
            --count;
            if (drawn(full_width_advance)) {
                draw_glyph(sjis_to_jis(static_cast<std::uint16_t>(b * 256 + t)),
                           static_cast<std::int16_t>(x), y_row);
            }
            x += full_width_advance;
        } else if (b == tab_byte) {
            run.draw(y_row);
            x = left_x + tab_stop_width * ((x - left_x) / tab_stop_width + 1);
        } else {
            // A zero byte is an empty string: its cell stays blank.
            if (b != 0 && drawn(half_width_advance)) {
                run.add(b, x);
            } else {
                run.draw(y_row);
            }
            x += half_width_advance;
        }
        ++p;
        --count;
    }
    run.draw(y_row);
}

void clear_row(std::int16_t row) {
    blank_row_part(row, left_x);
}

void clear_row_from_cursor(std::int16_t row) {
    blank_row_part(row, left_x + cursor_x);
}

void draw_status(const char* text) {
    draw_row_text(reinterpret_cast<const std::uint8_t*>(text),
                  static_cast<std::int16_t>(std::strlen(text)), status_row, whole_row_mode);
}

}  // namespace tav
