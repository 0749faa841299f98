// Moving the document between its file and TextBuffer, and installing a
// loaded or empty text as the document.
#pragma once

#include <cstdint>

namespace tav {

void start_new_document();
void load_document();
// True when the file holds the text; otherwise the status row says why
// and the text stays unsaved.
bool save_document();
void set_document_length(std::uint16_t n);
void clear_document();
void place_cursor(std::int16_t column, std::int16_t line);

}  // namespace tav
