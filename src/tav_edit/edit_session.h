// One tav-edit session: the user's file read and converted, the editor run
// on the copy in a child process, the scratch directory removed when the
// child has ended, however it ended.
#pragma once

namespace tav_edit {

// Edits the file named `path` (a host path as the user typed it); gives
// the exit status.
int edit_file(const char* path);

}  // namespace tav_edit
