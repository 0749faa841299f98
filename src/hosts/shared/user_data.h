// Drive C: of an installed program: a directory of the user's own, filled
// from the installed data the first time the program starts, so that
// dictionary learning rewrites the user's JISYO.DIC and never the
// installed one. This runs once at start-up, when drive C: is first
// looked up, before the system opens its files (HostLink::installed_drive_c).
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace hosts {

// mkdir -p: every missing directory of `path` is made with `mode`; false,
// with errno set, when one cannot be made or is not a directory.
bool make_directories(const char* path, mode_t mode);

// The directory drive C: defaults to for an installed program: the user's
// filled data directory, or, when that cannot be made, the installed data
// itself (after a warning on standard error). "" (a drive that opens
// nothing) after a line on standard error when the installation has no
// data and the user no copy. nullptr for a program that is not installed.
// Decided once per process.
const char* installed_drive_c();

}  // namespace hosts
