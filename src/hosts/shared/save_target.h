// The file a save writes is the file that was opened: at load the path's
// file is noted (its device and inode, whether the path was a symbolic
// link, or that there was no file), and a save writes through the path only
// while it still names that file. Otherwise the text goes to the conflict
// copy beside it (PATH.tav-conflict), never through a link someone planted
// meanwhile nor over a file that took the old one's place. tav-edit and the
// emulated PC's saves on every host follow the same rule.
#pragma once

#include <sys/types.h>

#include <string>

namespace hosts {

struct SaveTarget {
    bool noted = false;     // a path was looked at
    bool existed = false;   // a file was there
    bool was_link = false;  // the path was a symbolic link to it
    dev_t device = 0;       // the file's (a link's target's)
    ino_t inode = 0;
    mode_t mode = 0;  // its permission bits, for the conflict copy
};

// What `path` names now.
SaveTarget note_save_target(const char* path);

// True when `path` still names the file `target` noted: the same device and
// inode, a link only where there was one, or still no file at all.
bool still_save_target(const SaveTarget& target, const char* path);

// Where a save goes when the file changed under the editor.
std::string conflict_path_of(const std::string& path);

// The status row's line (Shift-JIS) after a save went to the conflict copy.
std::string conflict_saved_line();

}  // namespace hosts
