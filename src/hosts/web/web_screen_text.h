// The screen as text for the page (web/screen_text.js): after each paint,
// the rows whose pixels changed are read back into characters by the
// reader the terminal host uses, and the rows whose text changed are
// reported, then where the cursor mark stands.
#pragma once

namespace hosts {

// Pixel lines `first_line` to `last_line` changed since the last report.
void report_screen_text(int first_line, int last_line);

}  // namespace hosts
