// scaffolding: replaced by the real implementation
#include "text/editing.h"
namespace tav {
void type_char(std::uint8_t) {}
void insert_text(const std::uint8_t*) {}
void delete_chars(std::int16_t) {}
std::int16_t count_chars(const std::uint8_t*) { return 0; }
void report_capacity_limit() {}
}
