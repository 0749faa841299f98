// The program's entry and its way out. Start-up builds the data-file paths,
// has the font and the dictionary opened, takes the text buffer, checks the
// one argument, switches to mode 6, loads or starts the document and runs
// the key loop; shutdown closes the font and gives the display back. The
// font, the dictionary and the document are the business of their own
// files; this one only calls them in order.
#include "control/startup.h"

#include <cstdio>
#include <cstring>

#include "control/document_file.h"
#include "control/key_loop.h"
#include "input/dictionary.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "screen/font_store.h"
#include "text/edit_journal.h"
#include "text/text_buffer.h"

namespace tav {

StartupState startup_state;  // drive_prefix, argument_path, base_name, document_path (startup.h)

namespace {

constexpr std::size_t max_argument_length = 79;  // characters

// Copies `text` into `buffer` and cuts it to fit; the buffers here are sized
// so that nothing the checks let through is ever cut.
template <std::size_t N>
void copy_string(std::array<char, N>& buffer, const char* text) {
    std::snprintf(buffer.data(), N, "%s", text);
}

template <std::size_t N>
void build_data_path(std::array<char, N>& path, const char* file_path) {
    pc::path_on_drive(path.data(), N, drive_prefix.data(), file_path);
}

void build_data_paths() {
    const char* program = pc::program_path();
    drive_prefix[0] = program[0];
    drive_prefix[1] = program[0] != '\0' ? program[1] : '\0';
    drive_prefix[2] = '\0';
    build_data_path(font_path, font_file_path);
    build_data_path(index_path, index_file_path);
    build_data_path(dictionary_path, dictionary_file_path);
}

}  // namespace

// The part of `path` after its last "\" or ":" (DOS's separators) or "/"
// (the host's, for a host path), found from the last byte backwards; the
// whole path when it holds none.
const char* base_name_of(const char* path) {
    std::size_t n = std::strlen(path);
    while (n > 0) {
        char c = path[n - 1];
        if (c == '\\' || c == ':' || c == '/') return path + n;
        --n;
    }
    return path;
}

bool is_bad_name_char(std::uint8_t c) {
    return c <= 0x20 || c == 0x22 || (c >= 0x2A && c <= 0x2C) || c == 0x2F ||
           (c >= 0x3A && c <= 0x3F) || (c >= 0x5B && c <= 0x5D) || c == 0x7C || c >= 0x7F;
}

// At most eight characters, then at most a dot and three more, none of
// them one DOS refuses; not beginning with the dot.
bool is_dos_name(const char* name) {
    std::size_t length = std::strlen(name);
    if (length > 12 || length == 0 || name[0] == '.') return false;
    const char* dot = std::strchr(name, '.');
    if (dot != nullptr) {
        if (std::strchr(dot + 1, '.') != nullptr) return false;
        if (dot - name > 8) return false;
        if (std::strlen(dot + 1) > 3) return false;
    } else if (length > 8) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (is_bad_name_char(static_cast<std::uint8_t>(name[i]))) return false;
    }
    return true;
}

bool check_file_name(const char* argument) {
    return is_dos_name(base_name_of(argument));
}

namespace {

[[noreturn]] void fatal_after_graphics(const char* format, const char* argument);

bool check_arguments(int argc, char** argv) {
    if (argc <= 1) {
        pc::console_printf("\nUSAGE: tav [filename to open/create]\n");
        return false;
    }
    const char* argument = argv[1];
    // The path buffers hold 79 characters: a longer argument is refused
    // rather than cut.
    if (std::strlen(argument) > max_argument_length || !check_file_name(argument)) {
        pc::console_printf("\nInvalid filename [%s]\n", argument);
        return false;
    }
    copy_string(argument_path, argument);
    copy_string(base_name, base_name_of(argument));
    return true;
}

bool can_open_for_reading(const char* path) {
    std::FILE* f = pc::dos_open(path, "r");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// True for an existing file, false for a new one.
bool choose_document_path() {
    if (!pc::dos_exists(argument_path.data())) {
        copy_string(document_path, base_name.data());
        return false;
    }
    if (can_open_for_reading(argument_path.data())) {
        copy_string(document_path, argument_path.data());
        return true;
    }
    fatal_after_graphics("\nIllegal filename [%s]\n\n", argument_path.data());
}

void set_graphics_mode() {
    if (pc::set_video_mode(pc::graphics_mode) == 0) {
        pc::console_printf("This video card does not support CGA B/W mode.\n");
        pc::end_process(0);
    }
}

}  // namespace

void restore_video_mode() {
    pc::clear_screen();
    pc::restore_start_mode();
}

namespace {

void fatal_after_graphics(const char* format, const char* argument) {
    restore_video_mode();
    pc::console_printf(format, argument);
    pc::end_process(0);
}

}  // namespace

int tav_main(int argc, char** argv) {
    build_data_paths();
    load_font();
    open_dictionary();
    allocate_text_buffer();
    allocate_journal();
    if (!check_arguments(argc, argv)) pc::end_process(0);
    set_graphics_mode();
    if (choose_document_path()) {
        load_document();
    } else {
        start_new_document();
    }
    key_loop();
    close_font();
    restore_video_mode();
    return 0;
}

void reset_startup_state() {
    startup_state = {};
}

}  // namespace tav
