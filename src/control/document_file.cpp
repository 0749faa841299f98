// The document between its file and TextBuffer: loading at start-up,
// starting an empty document (each installed as the document by the text
// layer's install_document) and saving from the prompts. The file is plain
// bytes, read and written without translation; the end marker CR LF in
// memory is not part of it.
#include "control/document_file.h"

#include <array>
#include <cerrno>
#include <cstdio>

#include "control/startup.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/process.h"
#include "screen/row_drawing.h"
#include "screen/text_rows.h"
#include "text/text_buffer.h"

namespace tav {

namespace {

// A document is at most text_capacity bytes; one byte more is read to tell
// a file that is too large, which is refused instead of cut.
constexpr std::size_t load_limit = text_capacity + 1;

[[noreturn]] void fail_with(const char* message) {
    restore_video_mode();
    pc::console_printf("%s\n", message);
    pc::end_process(0);
}

// "【" + base_name + text, on the status row.
void announce(const char* text) {
    char line[80];
    std::snprintf(line, sizeof line, "\x81y%s%s", base_name.data(), text);
    draw_status(line);
}

// The status row after a failed save: what failed, why when the system
// knows, and where the text is kept besides memory.
constexpr const char* cannot_create =  // ファイルを作れません
    "\x83t\x83@\x83"
    "C\x83\x8B\x82\xF0\x8D\xEC\x82\xEA\x82\xDC\x82\xB9\x82\xF1";
constexpr const char* cannot_write =  // ファイルに書けません
    "\x83t\x83@\x83"
    "C\x83\x8B\x82\xC9\x8F\x91\x82\xAF\x82\xDC\x82\xB9\x82\xF1";

constexpr const char* disk_full =  // （ディスクが一杯です）
    "\x81i\x83"
    "f\x83"
    "B\x83X\x83N\x82\xAA\x88\xEA\x94t\x82\xC5\x82\xB7\x81j";
constexpr const char* file_too_large =  // （ファイルが大きすぎます）
    "\x81i\x83t\x83@\x83"
    "C\x83\x8B\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81j";
constexpr const char* not_allowed =  // （書き込みが許されていません）
    "\x81i\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xAA\x8B\x96\x82\xB3\x82\xEA\x82"
    "\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81j";
constexpr const char* no_place =  // （保存先がありません）
    "\x81i\x95\xDB\x91\xB6\x90\xE6\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81j";
constexpr const char* disk_error =  // （ディスクの読み書きの誤りです）
    "\x81i\x83"
    "f\x83"
    "B\x83X\x83N\x82\xCC\x93\xC7\x82\xDD\x8F\x91\x82\xAB\x82\xCC\x8C\xEB\x82\xE8\x82"
    "\xC5\x82\xB7\x81j";

struct SaveError {
    int error;
    const char* reason;
};

constexpr std::array<SaveError, 9> SaveErrors = {{
    {ENOSPC, disk_full},
    {EDQUOT, disk_full},
    {EFBIG, file_too_large},
    {EACCES, not_allowed},
    {EPERM, not_allowed},
    {EROFS, not_allowed},
    {ENOENT, no_place},
    {ENOTDIR, no_place},
    {EIO, disk_error},
}};

constexpr const char* copy_kept =  // ：写しを残しました
    "\x81"
    "F\x8E\xCA\x82\xB5\x82\xF0\x8E"
    "c\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
constexpr const char* copy_failed =  // ：写しも書けません
    "\x81"
    "F\x8E\xCA\x82\xB5\x82\xE0\x8F\x91\x82\xAF\x82\xDC\x82\xB9\x82\xF1";
constexpr const char* not_saved =  // ：保存されていません
    "\x81"
    "F\x95\xDB\x91\xB6\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1";

const char* reason_of(int error) {
    for (const SaveError& e : SaveErrors) {
        if (e.error == error) return e.reason;
    }
    return "";
}

void say_failed_save(const char* what, int error) {
    const char* kept = not_saved;
    switch (pc::keep_unsaved_text()) {
        case pc::UnsavedText::copy_kept:
            kept = copy_kept;
            break;
        case pc::UnsavedText::copy_failed:
            kept = copy_failed;
            break;
        case pc::UnsavedText::nowhere:
            break;
    }
    char line[96];
    std::snprintf(line, sizeof line, "%s%s%s", what, reason_of(error), kept);
    draw_status(line);
}

}  // namespace

void load_document() {
    std::FILE* f = pc::dos_open(document_path.data(), "rb");
    if (f == nullptr) fail_with("File Open Error !");
    std::size_t n = std::fread(TextBuffer, 1, load_limit, f);
    std::fclose(f);
    if (n == 0) fail_with("File Read Error !");
    if (n > text_capacity) fail_with("File Too Large !");
    // A text of more display lines than LineTable holds would leave its end
    // out of the cursor's reach: it is refused, as a file too large is.
    TextBuffer[n] = cr_byte;
    TextBuffer[n + 1] = lf_byte;
    if (!fits_line_table(TextBuffer, static_cast<std::uint16_t>(n + 2)))
        fail_with("Too Many Lines !");
    install_document(TextBuffer, static_cast<std::uint16_t>(n), false);
    redraw_text(redraw_all);
    announce(
        "\x81z\x82\xF0\x8A"
        "J\x82\xAB\x82\xDC\x82\xB5\x82\xBD");  // 】を開きました
}

void start_new_document() {
    install_document(TextBuffer, 0, false);
    redraw_text(redraw_all);
    announce(
        "\x81z\x90V\x8BK\x83t\x83@\x83"
        "C\x83\x8B\x82\xC5\x82\xB7");  // 】新規ファイルです
}

bool save_document() {
    // The old file stays whole until the new contents are on the disk: they
    // go to a file beside it that is renamed over it at the end. A save
    // that fails leaves the text in memory, unsaved, and says why.
    errno = 0;
    pc::Replacement replacement;
    if (!pc::begin_replacement(document_path.data(), replacement)) {
        say_failed_save(cannot_create, errno);
        return false;
    }
    std::uint16_t n = static_cast<std::uint16_t>(text_length - 2);
    std::size_t written = std::fwrite(TextBuffer, 1, n, replacement.file);
    if (written < n) {
        int error = errno;
        pc::abandon_replacement(replacement);
        say_failed_save(cannot_write, error);
        return false;
    }
    if (!pc::finish_replacement(replacement)) {
        say_failed_save(cannot_write, errno);
        return false;
    }
    mark_saved();
    return true;
}

}  // namespace tav
