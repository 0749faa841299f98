// The graphics library of the emulated PC, for CGA mode 6 only. Colour 0 is
// the background, colour 1 the foreground; any index above 1 draws in the
// foreground as on the real adapter. Text output uses the 8 x 8 character
// set (see charset.h) in a grid of 80 x 25 cells addressed 1-based.
#pragma once

#include <cstdint>

namespace pc {

constexpr std::int16_t graphics_mode = 6;

// Switches to video mode `mode`; gives 0 when the mode is not available
// (everything but 6), otherwise a non-zero value. Mode 6 starts with a
// cleared screen.
std::int16_t set_video_mode(std::int16_t mode);
// Sets the mode that was in effect when the program started (text mode).
void restore_start_mode();
bool in_graphics_mode();

void clear_screen();  // all of video memory to 0
void set_color(std::int16_t index);
// Filled rectangle, both corners included, clipped to the screen.
void fill_rectangle(int x1, int y1, int x2, int y2);
void move_to(int x, int y);
// Line from the current position to (x, y), both end points included; the
// current position becomes (x, y).
void line_to(int x, int y);
// 1-based row and column of the 8 x 8 cell grid.
void set_text_position(int row, int column);
// Writes a zero-terminated string at the text position in the foreground
// colour, each byte replacing its whole 8 x 8 cell; the position advances
// one column per byte.
void output_text(const char* text);

void reset_graphics_state();  // start-up state, for tests

}  // namespace pc
