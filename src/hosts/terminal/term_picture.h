// The system's screen shown in the terminal: the rows whose pixels changed
// are read back into characters (screen_reader) and brought to the
// terminal (term_output), and the terminal cursor stands where the cursor
// mark is.
#pragma once

namespace hosts {

// Shows the screen.
void present();
// Clears the terminal; the next picture is drawn whole.
void clear_terminal();
// Something else was drawn over the picture: the next is drawn whole.
void forget_picture();

}  // namespace hosts
