// A recovery copy found at the start, put to the user on the terminal.
#pragma once

#include "platform/recovery.h"

namespace hosts {

// Asks what becomes of the copy of `question`.
pc::RecoveryChoice ask_recovery_on_terminal(const pc::RecoveryQuestion& question);

}  // namespace hosts
