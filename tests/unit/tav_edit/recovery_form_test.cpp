// The recovery copy's form of the user's file: the table-driven conversion
// a signal handler can run gives exactly what a save (convert_out) writes,
// for every form and for every Shift-JIS code, and reads back as the
// editor's text.
#include "tav_edit/recovery_form.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "hosts/shared/text_encoding.h"

namespace {

using hosts::Encoding;
using hosts::FileForm;
using hosts::LineEnds;

std::string encoded(const std::string& text) {
    std::array<std::uint8_t, hosts::largest_file> out{};
    std::size_t n = tav_edit::encode_for_recovery(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out.data(), out.size());
    return std::string(reinterpret_cast<const char*>(out.data()), n);
}

// Every code of the two Shift-JIS bytes and the half-width katakana, each
// once, with line ends between, then a lone CR and a lead byte at the end.
std::string every_code() {
    std::string text = "a\\~\t\r\n";
    for (int b = 0xA1; b <= 0xDF; ++b) text += static_cast<char>(b);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        text += "\r\n";
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
        }
    }
    return text + "x\ry\x82";
}

TEST(RecoveryForm, WritesWhatASaveWritesInEveryForm) {
    struct Case {
        const char* name;
        FileForm form;
    };
    const Case cases[] = {
        {"UTF-8, LF", {Encoding::utf8, false, LineEnds::lf}},
        {"UTF-8 with a mark, CR LF", {Encoding::utf8, true, LineEnds::crlf}},
        {"Shift-JIS, CR LF", {Encoding::shift_jis, false, LineEnds::crlf}},
        {"Shift-JIS, LF", {Encoding::shift_jis, false, LineEnds::lf}},
    };
    // Codes that have a form in each: a save of them goes through.
    const std::string text = "\x93\xFA\x96\x7B \xB6\xC5\\~\r\n\x82\xA0\tend\r\n";
    for (const Case& c : cases) {
        tav_edit::prepare_recovery_form(c.form);
        std::string saved;
        std::string reason;
        ASSERT_TRUE(hosts::convert_out(text, c.form, saved, reason)) << c.name << reason;
        EXPECT_EQ(encoded(text), saved) << c.name;
        std::string back;
        ASSERT_TRUE(tav_edit::decode_recovered(saved, back, reason)) << c.name << ": " << reason;
        EXPECT_EQ(back, text) << c.name;
        EXPECT_EQ(encoded(""), c.form.byte_order_mark ? "\xEF\xBB\xBF" : "") << c.name;
    }
}

// Code by code against the save's own conversion: where the save writes
// UTF-8, the copy holds the same; where it refuses a code, the copy keeps
// the code's bytes instead of losing them.
TEST(RecoveryForm, AgreesWithTheSaveOnEveryCode) {
    const FileForm form{Encoding::utf8, false, LineEnds::lf};
    tav_edit::prepare_recovery_form(form);
    const std::string text = every_code();
    std::size_t refused = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        const bool pair =
            ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < text.size();
        const std::string code = text.substr(i, pair ? 2 : 1);
        std::string saved;
        std::string reason;
        if (hosts::convert_out(code, form, saved, reason)) {
            EXPECT_EQ(encoded(code), saved) << "code " << std::hex << static_cast<int>(b);
        } else {
            ++refused;
            EXPECT_EQ(encoded(code), code) << "code " << std::hex << static_cast<int>(b);
        }
        i += code.size();
    }
    EXPECT_GT(refused, 0u) << "unassigned codes have no UTF-8 form";
}

}  // namespace
