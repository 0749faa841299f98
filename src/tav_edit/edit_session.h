// One tav-edit session: the user's file read and converted, the editor run
// on the copy in a child process, the scratch directory removed when the
// child has ended, however it ended.
#pragma once

#include "tav_edit/start_position.h"

namespace tav_edit {

// Edits the file named `path` (a host path as the user typed it) with the
// cursor starting at `start`; gives the exit status.
int edit_file(const char* path, const StartPosition& start = {});

}  // namespace tav_edit
