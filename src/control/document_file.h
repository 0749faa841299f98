// Moving the document between its file and TextBuffer: loading it or
// starting an empty one, and saving it.
#pragma once

#include <cstdint>

namespace tav {

void start_new_document();
void load_document();
// True when the file holds the text; otherwise the status row says why
// and the text stays unsaved.
bool save_document();

}  // namespace tav
