// The private directory the editor works in: made 0700 under $TMPDIR (or
// /tmp), holding the Shift-JIS copy under an 8.3 name, removed at the end.
#pragma once

#include <string>

namespace tav_edit {

// Makes a new private directory; its absolute path into `directory`.
bool make_scratch_directory(std::string& directory, std::string& reason);

// Removes the directory with the files in it (it holds no directories).
void remove_scratch_directory(const std::string& directory);

// An 8.3 name the editor accepts for a copy of `base_name`: its ASCII
// letters and digits, upper case, "DOCUMENT" and "TXT" where none are left.
std::string dos_name_for(const std::string& base_name);

// Creates `path` (which must not exist) with `bytes`, mode 0600.
bool write_new_file(const std::string& path, const std::string& bytes);

// Reads a whole file into `bytes`.
bool read_whole_file(const std::string& path, std::string& bytes);

}  // namespace tav_edit
