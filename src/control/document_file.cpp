// scaffolding: replaced by the real implementation
#include "control/document_file.h"
namespace tav {
void start_new_document() {}
void load_document() {}
void save_document() {}
void set_document_length(std::uint16_t) {}
void clear_document() {}
void place_cursor(std::int16_t, std::int16_t) {}
}
