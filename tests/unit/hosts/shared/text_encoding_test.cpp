// The conversions of host text files over every Shift-JIS code: a UTF-8 file of
// any character glibc's iconv gives for a code comes in as exactly that code
// when iconv also converts it back, and the editor's code goes out as the
// UTF-8 iconv gives for it. Expectations come from iconv, character by
// character.
#include "hosts/shared/text_encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "support/encoding.h"

namespace {

using hosts::FileForm;
using hosts::FormChoice;

// One conversion through iconv; false when it refuses.
bool through_iconv(const char* to, const char* from, const std::string& in, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string source = in;
    out.assign(in.size() * 4 + 4, '\0');
    char* ip = source.data();
    char* op = out.data();
    std::size_t il = source.size();
    std::size_t ol = out.size();
    bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0;
    iconv_close(cd);
    out.resize(out.size() - ol);
    return ok;
}

// Every half-width katakana byte and every double-byte code.
std::vector<std::string> all_codes() {
    std::vector<std::string> codes;
    for (int b = 0xA1; b <= 0xDF; ++b) codes.push_back(std::string(1, static_cast<char>(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            codes.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    return codes;
}

TEST(TextEncoding, EveryCharacterOfShiftJisComesInAsItsCode) {
    for (const std::string& code : all_codes()) {
        std::string utf8;
        if (!through_iconv("UTF-8", "SHIFT_JIS", code, utf8)) continue;
        std::string back;
        bool unique = through_iconv("SHIFT_JIS", "UTF-8", utf8, back) && back == code;
        FileForm form;
        std::string edited;
        std::string reason;
        bool taken = hosts::convert_in(utf8 + "\n", FormChoice{}, form, edited, reason);
        EXPECT_EQ(taken, unique) << test::hex(code) << reason;
        if (taken) {
            EXPECT_EQ(test::hex(edited), test::hex(code + "\r\n"));
            EXPECT_EQ(form.encoding, hosts::Encoding::utf8) << test::hex(code);
            EXPECT_EQ(form.line_ends, hosts::LineEnds::lf) << test::hex(code);
        }
    }
}

TEST(TextEncoding, EveryCodeOfTheEditorGoesOutAsIconvGivesIt) {
    FileForm utf8_lf;  // UTF-8, LF
    for (const std::string& code : all_codes()) {
        std::string expected;
        bool convertible = through_iconv("UTF-8", "SHIFT_JIS", code, expected);
        std::string bytes;
        std::string reason;
        bool written = hosts::convert_out("a" + code + "\r\n", utf8_lf, bytes, reason);
        EXPECT_EQ(written, convertible) << test::hex(code);
        if (written) {
            EXPECT_EQ(test::hex(bytes), test::hex("a" + expected + "\n"));
        } else {
            EXPECT_NE(reason.find("at line 1, column 2"), std::string::npos) << reason;
        }
    }
}

}  // namespace
