// The user's files for the page: the detection and conversions of
// hosts/shared/text_encoding.h on the bytes the page gives, answered with
// the converted bytes or with the reason a file is refused, in tav-edit's
// words. They touch nothing of the system's.
#include "hosts/web/web_files.h"

#include <array>
#include <cstdint>
#include <string>

#include "hosts/shared/text_encoding.h"
#include "hosts/shared/text_lines.h"
#include "hosts/web/page_link.h"

namespace hosts {

namespace {

std::array<std::uint8_t, largest_file> file_bytes;

// The page's bytes, false (with the reason) when there are more than any
// file the editor can hold.
bool take_input(std::string& bytes, std::string& reason) {
    const int size = page_file_input(file_bytes);
    if (size > static_cast<int>(file_bytes.size())) {
        reason = too_large_reason();
        return false;
    }
    bytes.assign(file_bytes.begin(), file_bytes.begin() + size);
    return true;
}

}  // namespace

// An empty file becomes an empty text in the form of a new one.
void convert_page_file_in() {
    std::string bytes;
    std::string reason;
    std::string edited;
    FileForm form;
    bool ok = take_input(bytes, reason);
    if (ok && bytes.empty())
        form = form_for_new_text({});
    else if (ok)
        ok = convert_in(bytes, {}, form, edited, reason) && fits_line_table(edited, reason);
    page_file_answer(ok, edited, form, reason);
}

void convert_page_file_out() {
    std::string edited;
    std::string reason;
    std::string bytes;
    const FileForm form = page_file_form();
    bool ok = take_input(edited, reason) && convert_out(edited, form, bytes, reason);
    page_file_answer(ok, bytes, form, reason);
}

}  // namespace hosts
