// Ctrl+Z and Ctrl+Y: the last change of the text reversed, and made again,
// in the order of the journal (text/edit_journal.h); and Delete.
#pragma once

namespace tav {

void undo();
void redo();
void delete_forward();  // the character at the cursor; nothing at the text's end

}  // namespace tav
