// The user's files for the page (web/text_files.js): the detection and
// conversions tav-edit uses too (hosts/shared/text_encoding.h), called by
// the page with the file's bytes in Module.tavFileInput; each answers in
// Module.tavFileResult with the converted bytes, or with the reason a file
// is refused, in tav-edit's words. The page may call them while the system waits for a key: they
// touch nothing of the system's.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <string>

#include "hosts/shared/text_encoding.h"

EM_JS(int, web_file_input, (std::uint8_t * buffer, int capacity), {
    var bytes = Module.tavFileInput;
    if (bytes.length <= capacity) HEAPU8.set(bytes, buffer);
    return bytes.length;
});
EM_JS(void, web_file_result, (int ok, const char* bytes, int size, int form, const char* reason), {
    Module.tavFileResult = {
        ok : ok != 0,
        bytes : HEAPU8.slice(bytes, bytes + size),
        form : form,
        reason : UTF8ToString(reason),
    };
});

namespace {

using hosts::Encoding;
using hosts::FileForm;
using hosts::LineEnds;

// The form as the page holds it: bit 0 Shift-JIS (else UTF-8), bit 1 a
// byte-order mark, bit 2 CR LF (else LF).
int bits_of_form(const FileForm& form) {
    return (form.encoding == Encoding::shift_jis ? 1 : 0) | (form.byte_order_mark ? 2 : 0) |
           (form.line_ends == LineEnds::crlf ? 4 : 0);
}
FileForm form_of_bits(int bits) {
    FileForm form;
    form.encoding = (bits & 1) != 0 ? Encoding::shift_jis : Encoding::utf8;
    form.byte_order_mark = (bits & 2) != 0;
    form.line_ends = (bits & 4) != 0 ? LineEnds::crlf : LineEnds::lf;
    return form;
}

std::array<std::uint8_t, hosts::largest_file> file_bytes;

// The page's bytes, false (with the reason) when there are more than any
// file the editor can hold.
bool take_input(std::string& bytes, std::string& reason) {
    const int size = web_file_input(file_bytes.data(), static_cast<int>(file_bytes.size()));
    if (size > static_cast<int>(file_bytes.size())) {
        reason = hosts::too_large_reason();
        return false;
    }
    bytes.assign(file_bytes.begin(), file_bytes.begin() + size);
    return true;
}

void answer(bool ok, const std::string& bytes, const FileForm& form, const std::string& reason) {
    web_file_result(ok ? 1 : 0, bytes.data(), static_cast<int>(bytes.size()), bits_of_form(form),
                    reason.c_str());
}

}  // namespace

// A file's bytes as the editor's text (an empty file as an empty text in
// the form of a new one), or the reason it is refused.
extern "C" EMSCRIPTEN_KEEPALIVE void tav_file_convert_in() {
    std::string bytes;
    std::string reason;
    std::string edited;
    FileForm form;
    bool ok = take_input(bytes, reason);
    if (ok && bytes.empty())
        form = hosts::form_for_new_text({});
    else if (ok)
        ok = hosts::convert_in(bytes, {}, form, edited, reason);
    answer(ok, edited, form, reason);
}

// The editor's text in the form `form_bits`, or the reason it has none.
extern "C" EMSCRIPTEN_KEEPALIVE void tav_file_convert_out(int form_bits) {
    std::string edited;
    std::string reason;
    std::string bytes;
    const FileForm form = form_of_bits(form_bits);
    bool ok = take_input(edited, reason) && hosts::convert_out(edited, form, bytes, reason);
    answer(ok, bytes, form, reason);
}
