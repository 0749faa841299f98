// The document between its file and TextBuffer: loading at start-up,
// starting an empty document, saving from the prompts, and installing a
// text as the document. The file is plain bytes, read and written without
// translation; the end marker CR LF in memory is not part of it.
#include "control/document_file.h"

#include <cstdio>

#include "control/startup.h"
#include "editing/cursor_movement.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/host_link.h"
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

}  // namespace

void set_document_length(std::uint16_t n) {
    text_length = static_cast<std::uint16_t>(n + 2);
    TextBuffer[n] = 0x0D;
    TextBuffer[n + 1] = 0x0A;
    line_start[0] = 0;
    line_count = 0;
    layout_resume_line = 0;
    top_line = 0;
    update_layout(last_table_line);
}

void clear_document() {
    set_document_length(0);
}

void place_cursor(std::int16_t column, std::int16_t line) {
    cursor_column = column;
    cursor_line = line;
    locate_cursor();
}

void load_document() {
    std::FILE* f = pc::dos_open(document_path.data(), "rb");
    if (f == nullptr) fail_with("File Open Error !");
    std::size_t n = std::fread(TextBuffer, 1, load_limit, f);
    std::fclose(f);
    if (n == 0) fail_with("File Read Error !");
    if (n > text_capacity) fail_with("File Too Large !");
    cursor_line = 0;
    cursor_column = 0;
    set_document_length(static_cast<std::uint16_t>(n));
    place_cursor(0, 0);
    redraw_text(redraw_all);
    announce(
        "\x81z\x82\xF0\x8A"
        "J\x82\xAB\x82\xDC\x82\xB5\x82\xBD");  // 】を開きました
    modified = 0;
}

void start_new_document() {
    clear_document();
    place_cursor(0, 0);
    redraw_text(redraw_all);
    modified = 0;
    announce(
        "\x81z\x90V\x8BK\x83t\x83@\x83"
        "C\x83\x8B\x82\xC5\x82\xB7");  // 】新規ファイルです
}

void save_document() {
    // The old file stays whole until the new contents are on the disk: they
    // go to a file beside it that is renamed over it at the end.
    pc::Replacement replacement;
    if (!pc::begin_replacement(document_path.data(), replacement)) fail_with("File Open Error !");
    std::uint16_t n = static_cast<std::uint16_t>(text_length - 2);
    std::size_t written = std::fwrite(TextBuffer, 1, n, replacement.file);
    if (written < n) {
        pc::abandon_replacement(replacement);
        fail_with("File Write Error !");
    }
    if (!pc::finish_replacement(replacement)) fail_with("File Write Error !");
    modified = 0;
}

}  // namespace tav
