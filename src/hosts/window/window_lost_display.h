// A window whose X connection is lost: the text the user has not saved goes
// to its recovery copy before the end, as on SIGHUP.
#pragma once

namespace hosts {

// After SDL has opened the display.
void write_copy_when_display_is_lost();

}  // namespace hosts
