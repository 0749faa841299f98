// Whether a text the hosts are to give the editor (a file taken in by
// tav-edit or the page, a recovery copy) lays out within the editor's
// LineTable, so that every byte of it is in the cursor's reach.
#pragma once

#include <string>

namespace hosts {

// `text` is the editor's Shift-JIS with CR LF, without the end marker.
// False with `reason` (one line, no file name) when it needs more display
// lines than the editor holds.
bool fits_line_table(const std::string& text, std::string& reason);

}  // namespace hosts
