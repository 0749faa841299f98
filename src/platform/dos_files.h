// DOS file services on host files. A DOS path "X:\dir\name" is looked up
// under the host directory given by TAV_DRIVE_X (drive C: defaults to the
// data directory), each part matched without regard to case; a path without
// a drive is a host path relative to the current directory, with "/" and
// "\" both separating its parts. A created file gets its name as written.
#pragma once

#include <cstddef>
#include <cstdio>

namespace pc {

// Bytes of a path the platform makes. The real PC's paths are DOS paths of
// at most 80 bytes, and its data segment has no room for more.
#if defined(TAV_DOS)
constexpr std::size_t host_path_size = 128;
#else
constexpr std::size_t host_path_size = 4096;
#endif

// The host path for a DOS path; false when the drive has no directory or
// the path cannot be translated. With `creating`, the last part need not
// exist and is kept as written.
bool translate_path(const char* dos_path, char* host_path, std::size_t size, bool creating);

// fopen on the translated path. As on DOS, only a file opens as a file:
// a directory, named pipe, device or socket gives nullptr at once, without
// being opened.
std::FILE* dos_open(const char* dos_path, const char* mode);
// The attribute query of DOS used as an existence test: true when a file
// or directory of that name exists.
bool dos_exists(const char* dos_path);
int dos_remove(const char* dos_path);

// TAV_PROGRAM, or "C:\TAV.EXE": the path by which the program started.
const char* program_path();

// `path` (from the root, "\dir\name") on `drive` (as many of its first two
// characters as it has: "C:" or the like) into `out` of `size` bytes, cut to
// fit.
void path_on_drive(char* out, std::size_t size, const char* drive, const char* path);

// Replacing a file whole (a save): the new contents are written to `file`
// and take the old contents' place at finish_replacement. How is the
// host's (HostLink::begin_replacement and the rest): on a host that says
// nothing, the file is written over directly.
struct Replacement {
    std::FILE* file = nullptr;       // write the new contents here
    char path[host_path_size] = {};  // the file replaced, as a host path
};
// false when the file cannot be written: an existing file that is
// read-only or not a regular file, a directory that cannot be written, a
// path that does not translate.
bool begin_replacement(const char* dos_path, Replacement& replacement);
// false when any of writing, flushing or putting the new contents in place
// failed. On success the host is told (HostLink::file_replaced).
bool finish_replacement(Replacement& replacement);
void abandon_replacement(Replacement& replacement);

// The data directory that drive C: defaults to: the build's own, the
// build tree's the program lies in, or the installed program's
// (drive_c.cpp).
const char* default_drive_c();

}  // namespace pc
