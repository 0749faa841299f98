// The script host: runs the system without a person, typing the keys of a
// key script (key_script.h) each time the system waits with an empty
// type-ahead buffer, and writing the screen when the script is used up.
#pragma once

namespace hosts {

// Reads and parses the key script at `keys_path` and attaches the host. A
// script that cannot be read or parsed ends the process with status 2 and
// a message naming the line and the token.
void attach_script_host(const char* keys_path);

}  // namespace hosts
