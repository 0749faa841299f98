// The one procedure the window module offers the program: attach the window
// host (false when no display can be opened).
#pragma once

namespace hosts {

using WindowEntry = bool (*)();
constexpr const char* window_entry_name = "tav_attach_window_host";

}  // namespace hosts
