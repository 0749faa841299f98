// Which host shows the emulated PC: TAV_HOST, or the script host when
// TAV_KEYS is set, else a window when a display opens, else the terminal.
#pragma once

namespace hosts {

// Attaches the chosen host to the platform; ends the process with a
// message when it cannot be started.
void attach_chosen_host();

}  // namespace hosts
