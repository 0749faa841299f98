// The program's entry and its way out: the data-file paths, the argument
// and file-name checks, the start-up sequence and shutdown.
#pragma once

#include <array>
#include <cstdint>

namespace tav {

// The paths and names of start-up, with their start values:
// reset_startup_state assigns a fresh StartupState. The data files' paths
// built from drive_prefix belong to the parts that open them (font_path,
// index_path, dictionary_path).
struct StartupState {
    std::array<char, 3> drive_prefix{};    // first two characters of the program's path
    std::array<char, 80> argument_path{};  // the argument as typed, at most 79 characters
    std::array<char, 13> base_name{};      // the argument after its last "\", ":" or "/"
    std::array<char, 80> document_path{};  // where the document is read and written
};
extern StartupState startup_state;
inline constexpr auto& drive_prefix = startup_state.drive_prefix;
inline constexpr auto& argument_path = startup_state.argument_path;
inline constexpr auto& base_name = startup_state.base_name;
inline constexpr auto& document_path = startup_state.document_path;

const char* base_name_of(const char* path);  // the part after the last separator
bool is_bad_name_char(std::uint8_t c);       // a byte DOS refuses in a file name
bool is_dos_name(const char* name);          // an 8.3 name DOS takes
bool check_file_name(const char* argument);  // the argument's name is an 8.3 name
void restore_video_mode();

// Runs start-up, the key loop and shutdown; gives the exit status.
int tav_main(int argc, char** argv);
void reset_startup_state();  // for tests

}  // namespace tav
