// What the host's machine gives the emulated PC's files: saves through a
// safe replacement (file_replacement.h) and drive C: of an installed
// program (user_data.h).
#pragma once

namespace hosts {

// After the host is attached, before the system starts.
void attach_host_files();

}  // namespace hosts
