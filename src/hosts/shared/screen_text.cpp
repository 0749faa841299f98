// A screen row's cells as text: each cell's character through the reader's
// Unicode table, the right half of a glyph skipped (its left half gave the
// character), a cell without a Unicode form by the character that stands
// for it.
#include "hosts/shared/screen_text.h"

#include "hosts/shared/typed_chars.h"

namespace hosts {

namespace {

// The character a cell begins, or 0 for the right half of a glyph.
std::uint32_t char_of_cell(const ScreenCell& cell) {
    if (cell.kind == CellKind::full_right) return 0;
    std::uint32_t c = unicode_of_cell(cell);
    if (c != 0) return c;
    return cell.kind == CellKind::full ? unreadable_full_cell : unreadable_half_cell;
}

// One past the last cell that is not blank, at least first_text_cell.
int end_of_text(const ScreenRow& cells) {
    int end = screen_columns;
    while (end > first_text_cell &&
           cells[static_cast<std::size_t>(end - 1)].kind == CellKind::blank)
        --end;
    return end;
}

}  // namespace

std::size_t text_of_row(const ScreenRow& cells, RowText& text) {
    std::size_t size = 0;
    const int end = end_of_text(cells);
    for (int k = first_text_cell; k < end; ++k) {
        std::uint32_t c = char_of_cell(cells[static_cast<std::size_t>(k)]);
        if (c != 0) size += encode_utf8(c, text.data() + size);
    }
    text[size] = '\0';
    return size;
}

int text_column_of_cell(const ScreenRow& cells, int cell) {
    int column = 1;
    const int end = end_of_text(cells);
    for (int k = first_text_cell; k < cell; ++k) {
        if (k >= end || char_of_cell(cells[static_cast<std::size_t>(k)]) != 0) ++column;
    }
    return column;
}

}  // namespace hosts
