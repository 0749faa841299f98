// The script host's clipboard file. A paste reads the file whole (as much
// of it as a paste can use: a longer text is too long for the clipboard
// anyway); a copy replaces the file's contents.
#include "hosts/script/script_clipboard.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "hosts/shared/clipboard_text.h"
#include "platform/console.h"

namespace hosts {

namespace {

// The file's name, or nullptr when the script has no clipboard.
const char* clipboard_file() {
    const char* path = std::getenv("TAV_CLIPBOARD");
    return path != nullptr && *path != '\0' ? path : nullptr;
}

}  // namespace

void paste_clipboard_file() {
    std::vector<char> text;
    bool cut_short = false;
    const char* path = clipboard_file();
    if (std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr) {
        text.resize(paste_keep_limit + 1);
        const std::size_t n = std::fread(text.data(), 1, text.size(), file);
        if (std::ferror(file)) pc::error_printf("tav: cannot read the clipboard %s\n", path);
        std::fclose(file);
        cut_short = n > paste_keep_limit;
        text.resize(cut_short ? paste_keep_limit : n);
    }
    paste_from_desktop(text.data(), text.size(), cut_short);
}

void write_clipboard_file(const std::uint8_t* text, std::uint32_t size) {
    const char* path = clipboard_file();
    if (path == nullptr) return;
    const std::string_view utf8 = desktop_text_of_clipboard(text, size);
    std::FILE* file = std::fopen(path, "wb");
    bool written = file != nullptr && std::fwrite(utf8.data(), 1, utf8.size(), file) == utf8.size();
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (!written) pc::error_printf("tav: cannot write the clipboard %s\n", path);
}

}  // namespace hosts
