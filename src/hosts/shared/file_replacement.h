// Replacing a host file safely: the new contents go to a temporary file in
// the same directory (".<name>.tav-unfinished-save-<pid>-XXXXXX"), which is
// flushed to disk and renamed over the old file, keeping an existing file's
// permission bits (and, run as root, its owner and group). A file with
// other hard links, or whose owner cannot be kept, is written in place
// instead, after a backup copy beside it (".<name>.tav-backup-<pid>-XXXXXX")
// that goes once the new bytes are synced. Until finish_file_replacement
// succeeds, the old file is whole. The signals that end the process wait
// while a replacement is under way, so that none leaves its temporary file
// behind. The emulated PC's saves come here (HostLink::begin_replacement),
// and so do tav-edit's.
#pragma once

#include <sys/types.h>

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
    uid_t old_owner = 0;
    gid_t old_group = 0;
    unsigned forced_mode = 0;  // not 0: the new file's permission bits (a conflict copy's)
    bool in_place = false;     // the old file keeps its inode: written in place
    bool holding = false;      // the ending signals are held for this replacement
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

// Unfinished saves of the file at `host_path` left by runs that were killed
// outright (their process is gone): this user's are removed, another user's
// are said on standard error and left as they are.
void clear_unfinished_saves(const char* host_path);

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
