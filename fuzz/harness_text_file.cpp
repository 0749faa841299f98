// tav-edit's reading of a host text file under random bytes. A file taken in
// must give the editor Shift-JIS with CR LF line ends only, fit its
// text_capacity and convert back to the same bytes; a refusal must say why.
// The same bytes also go out as if the editor held them, which must not fault
// whatever they are, and must say why when they cannot.
#include "harness_text_file.h"

#include "hosts/shared/text_encoding.h"
#include "text/text_buffer.h"

namespace fuzz {

unsigned long long files_taken = 0;

namespace {

bool only_crlf_line_ends(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n')) return false;
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
    }
    return true;
}

}  // namespace

std::string run_text_file_case(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return "";
    hosts::FormChoice choice;
    choice.encoding_given = (data[0] & 1) != 0;
    choice.encoding = (data[0] & 2) != 0 ? hosts::Encoding::shift_jis : hosts::Encoding::utf8;
    choice.line_ends_given = (data[0] & 4) != 0;
    choice.line_ends = (data[0] & 8) != 0 ? hosts::LineEnds::crlf : hosts::LineEnds::lf;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    hosts::FileForm form;
    std::string edited;
    std::string reason;
    if (hosts::convert_in(bytes, choice, form, edited, reason)) {
        ++files_taken;
        if (edited.size() > tav::text_capacity) return "more than the editor holds";
        if (!only_crlf_line_ends(edited)) return "a line end other than CR LF for the editor";
        std::string back;
        std::string why;
        if (!hosts::convert_out(edited, form, back, why) || back != bytes)
            return "a file taken in does not come back as it was";
    } else if (reason.empty()) {
        return "a refusal without a reason";
    }

    std::string out;
    reason.clear();
    if (!hosts::convert_out(bytes, form, out, reason) && reason.empty())
        return "a failed conversion out without a reason";
    return "";
}

const Harness text_file_harness{run_text_file_case, "files taken in",
                                [] { return std::uint64_t{files_taken}; }};

}  // namespace fuzz
