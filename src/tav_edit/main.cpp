// tav-edit: the editor on any host text file (UTF-8 or Shift-JIS, LF or
// CR LF, any name), through a Shift-JIS, CR LF copy under an 8.3 name.
// With no file named it starts a new document (new_document.h), as an
// editor started from the desktop's menu does. A +LINE[:COLUMN] or + before
// the file puts the cursor there (start_position.h), as the programs that
// start an editor ask.
#include <cstdio>
#include <string>

#include "tav_edit/edit_session.h"
#include "tav_edit/new_document.h"

#if defined(__SANITIZE_ADDRESS__)
// As for tav: D-Bus (started by SDL) keeps allocations to the end.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv) {
    if (argc == 1) {
        const std::string path = tav_edit::new_document_path();
        if (!path.empty()) return tav_edit::edit_file(path.c_str());
    }
    // A file whose name reads as a position is given as ./+3.
    tav_edit::StartPosition start;
    bool position = argc == 3 && tav_edit::parse_start_position(argv[1], start);
    const char* path = argc == 2 ? argv[1] : position ? argv[2] : nullptr;
    if (path == nullptr || path[0] == '\0' ||
        (argc == 2 && tav_edit::parse_start_position(path, start))) {
        std::fprintf(stderr, "USAGE: tav-edit [+LINE[:COLUMN]] PATH\n");
        return 2;
    }
    return tav_edit::edit_file(path, start);
}
