// For the page's tests: a screen file of the script host (a binary PBM)
// read back into the rows' text by the reader and the row text the web
// page uses, with the built-in 8 x 8 set and the font file given. Prints
// the twelve rows, one a line, then "cursor ROW COLUMN" (ROW from 0,
// COLUMN from 1) or "cursor none".
//   read_screen_text FONT.14 SCREEN.pbm
#include <cstdio>
#include <cstring>

#include "hosts/shared/screen_reader.h"
#include "hosts/shared/screen_text.h"
#include "platform/charset.h"
#include "platform/video_memory.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.14 SCREEN.pbm\n", argv[0]);
        return 2;
    }
    std::FILE* font = std::fopen(argv[1], "rb");
    if (font == nullptr || !hosts::load_reader_font(font)) {
        std::fprintf(stderr, "%s: no font\n", argv[1]);
        return 1;
    }
    std::fclose(font);
    hosts::set_reader_charset(pc::builtin_charset);

    std::FILE* screen = std::fopen(argv[2], "rb");
    constexpr char header[] = "P4\n640 200\n";
    char got[sizeof header - 1] = {};
    if (screen == nullptr || std::fread(got, 1, sizeof got, screen) != sizeof got ||
        std::memcmp(got, header, sizeof got) != 0) {
        std::fprintf(stderr, "%s: not a 640 x 200 PBM\n", argv[2]);
        return 1;
    }
    hosts::VideoMemory video{};
    for (int y = 0; y < pc::screen_height; ++y) {
        if (std::fread(&video[pc::video_offset(0, y)], 1, pc::bytes_per_line, screen) !=
            pc::bytes_per_line) {
            std::fprintf(stderr, "%s: cut short\n", argv[2]);
            return 1;
        }
    }
    std::fclose(screen);

    const hosts::CursorMark mark = hosts::find_cursor_mark(video);
    int column = 0;
    for (int row = 0; row < hosts::screen_rows; ++row) {
        hosts::ScreenRow cells;
        hosts::read_screen_row(video, row, mark, cells);
        hosts::RowText text;
        hosts::text_of_row(cells, text);
        std::printf("%s\n", text.data());
        if (mark.shown && mark.row == row) column = hosts::text_column_of_cell(cells, mark.cell());
    }
    if (mark.shown)
        std::printf("cursor %d %d\n", mark.row, column);
    else
        std::printf("cursor none\n");
    return 0;
}
