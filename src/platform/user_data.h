// Drive C: of a program. An installed one uses a directory of the user's
// own, filled from the installed data the first time the program starts,
// so that dictionary learning rewrites the user's JISYO.DIC and never the
// installed one; it never looks at a build tree, whose path is in no
// binary. A program run from the build tree finds the build's drive C: from
// its own place. This runs once at start-up, when drive C: is first looked
// up, before the system opens its files.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace pc {

// The installed data of the executable `exe_path`: <prefix>/share/tav/drive_c
// for <prefix>/bin/<program>, whether or not it exists. false for a
// program that is not in a bin directory.
bool installed_data_of(const char* exe_path, char* data_dir, std::size_t size);

// The build's drive C: of an executable in a build tree: drive_c beside the
// CMakeCache.txt of the executable's directory or of one of its two
// parents (the programs, the tests, the benchmarks). false for a program in
// a bin directory without one, and where there is no such drive_c.
bool build_tree_data_of(const char* exe_path, char* data_dir, std::size_t size);

// The user's data directory for TAV: $XDG_DATA_HOME/tav, or
// $HOME/.local/share/tav when XDG_DATA_HOME is unset, empty or not an
// absolute path. false when neither gives an absolute directory.
bool user_data_dir_of(const char* xdg_data_home, const char* home, char* user_dir,
                      std::size_t size);

// Makes `user_dir` with its font\ and dic\ directories (missing parents
// too, 0700; font and dic 0755) and copies each of font/FONT.14,
// dic/JISYO.IDX and dic/JISYO.DIC from `installed_dir` that the user does
// not have yet; a file the user has is never replaced. false, with errno
// set, when any of it fails; a file is then either whole or absent.
bool fill_user_data(const char* installed_dir, const char* user_dir);

// mkdir -p: every missing directory of `path` is made with `mode`; false,
// with errno set, when one cannot be made or is not a directory.
bool make_directories(const char* path, mode_t mode);

// The directory drive C: defaults to for the running program: the build's
// for a program in a build tree; for an installed one, the user's filled
// data directory, or, when that cannot be made, the installed data itself
// (after a warning on standard error). "" (a drive that opens nothing)
// after a line on standard error when the installation has no data and the
// user no copy, or the program is neither installed nor in a build tree.
// Decided once per process.
const char* program_drive_c();

}  // namespace pc
