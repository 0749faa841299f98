// Replacing a host file safely: the new contents go to a temporary file in
// the same directory (".<name>.tav-unfinished-save-XXXXXX"), which is
// flushed to disk and renamed over the old file, keeping an existing file's
// permission bits. Until finish_file_replacement succeeds, the old file is
// untouched. The emulated PC's saves come here (HostLink::begin_replacement),
// and so do tav-edit's.
#pragma once

#include <cstdio>

#include "hosts/shared/save_target.h"
#include "platform/dos_files.h"

namespace hosts {

struct FileReplacement {
    std::FILE* file = nullptr;  // write the new contents here
    char temp_path[pc::host_path_size] = {};
    char final_path[pc::host_path_size] = {};
    bool had_old_file = false;
    unsigned old_mode = 0;
};

// false when the file cannot be written: an existing file that is
// read-only or not a regular file, a directory that cannot be written.
// With `follow_link`, a symbolic link's target gets the new contents and
// the link stays; without, a link is replaced by the new file.
bool begin_file_replacement(const char* host_path, FileReplacement& replacement, bool follow_link);
// Flushes, syncs, closes and renames; false when any of it failed, in
// which case the temporary file is removed and the old file stays whole.
// On success the document's recovery copy goes when this was the document.
bool finish_file_replacement(FileReplacement& replacement);
void abandon_file_replacement(FileReplacement& replacement);

// A save of the file `target` noted at `path` (save_target.h): begins
// replacing it while the path still names that file, else (or when
// `to_conflict` is already true) the conflict copy beside it, a link there
// replaced rather than followed, with the file's permission bits.
// `to_conflict` tells which was begun.
bool begin_save(const char* path, const SaveTarget& target, FileReplacement& replacement,
                bool& to_conflict);

// The emulated PC's replacement hooks, on the path it gives
// (a link followed, as on DOS).
bool begin_pc_replacement(pc::Replacement& replacement);
bool finish_pc_replacement(pc::Replacement& replacement);
void abandon_pc_replacement(pc::Replacement& replacement);

// The system's document (its host path) as it is now: what its saves must
// write. True, once, after a save of it went to the conflict copy instead.
void note_document_target(const char* host_path);
bool document_saved_to_conflict();

}  // namespace hosts
