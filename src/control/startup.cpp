// scaffolding: replaced by the real implementation
#include "control/startup.h"
namespace tav {
std::array<char, 3> drive_prefix{};
std::array<char, 16> font_path{};
std::array<char, 17> index_path{};
std::array<char, 17> dictionary_path{};
std::array<char, 80> argument_path{};
std::array<char, 13> base_name{};
std::array<char, 80> document_path{};
const char* base_name_of(const char* p) { return p; }
bool is_bad_name_char(std::uint8_t) { return false; }
bool check_file_name(const char*) { return false; }
bool check_arguments(int, char**) { return false; }
bool can_open_for_reading(const char*) { return false; }
bool choose_document_path() { return false; }
void set_graphics_mode() {}
void restore_video_mode() {}
void fatal_after_graphics(const char*, const char*) { for (;;) {} }
int tav_main(int, char**) { return 0; }
void reset_startup_state() {}
}
