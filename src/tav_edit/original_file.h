// Reading the user's own file: only a regular file is read, never more than
// a bound, so that a FIFO, a device or a huge file cannot hold up or fill
// the editor.
#pragma once

#include <cstddef>
#include <string>

namespace tav_edit {

enum class ReadResult {
    read,       // `bytes` holds the whole file
    missing,    // no file of that name (a link to nothing counts as one too)
    too_large,  // more than the limit
    refused,    // `reason` says why (one line, no file name)
};

// The bytes of the file at `path` when it holds at most `limit`.
ReadResult read_original(const std::string& path, std::size_t limit, std::string& bytes,
                         std::string& reason);

// True when the directory a new file at `path` would go into exists.
bool directory_exists_for(const std::string& path);

// Makes the missing directories of a new file at `path`, as mkdir -p does
// (modes as the umask leaves them); false with `problem` set when one
// cannot be made.
bool make_directories_for(const std::string& path, std::string& problem);

}  // namespace tav_edit
