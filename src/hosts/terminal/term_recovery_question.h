// A recovery copy found at the start, put to the user on the terminal.
#pragma once

#include "hosts/shared/recovery_copies.h"

namespace hosts {

// Asks what becomes of the copy of `question`.
RecoveryChoice ask_recovery_on_terminal(const RecoveryQuestion& question);

}  // namespace hosts
