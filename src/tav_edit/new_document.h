// Where tav-edit puts a document started with no file named (as the
// desktop's menu starts it): a new file in the user's Documents folder, or
// in the home directory when there is none.
#pragma once

#include <string>

namespace tav_edit {

// The first of memo.txt, memo-2.txt, memo-3.txt, ... that does not exist
// in $HOME/Documents (or $HOME); empty when HOME names no directory or
// every name up to memo-999.txt is taken. Nothing is created: the first
// save makes the file.
std::string new_document_path();

}  // namespace tav_edit
