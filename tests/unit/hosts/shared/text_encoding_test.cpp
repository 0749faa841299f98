// The conversions of host text files over every Shift-JIS code: a UTF-8 file of
// any character glibc's iconv gives for a code comes in as exactly that code
// when iconv also converts it back, and the editor's code goes out as the
// UTF-8 iconv gives for it; the codes Windows' code page 932 adds (NEC's
// row 13, IBM's extensions) as glibc's CP932 gives them, both ways.
// Expectations come from iconv, character by character.
#include "hosts/shared/text_encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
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

// A code that glibc's SHIFT_JIS lacks and code page 932 adds.
bool cp932_extension(const std::string& code) {
    if (code.size() != 2) return false;
    const auto lead = static_cast<std::uint8_t>(code[0]);
    return lead == 0x87 || lead == 0xED || lead == 0xEE || (lead >= 0xFA && lead <= 0xFC);
}

// The character of a code: SHIFT_JIS's, or CP932's for the codes it adds.
bool character_of(const std::string& code, std::string& utf8) {
    if (through_iconv("UTF-8", "SHIFT_JIS", code, utf8)) return true;
    return cp932_extension(code) && through_iconv("UTF-8", "CP932", code, utf8);
}

// The code a UTF-8 character is taken in as: SHIFT_JIS's when it converts
// back to the character, else CP932's (of an IBM character's two codes the
// one CP932 gives; for ￢ of IBM's extensions ¬'s 0x81CA, as Windows writes).
bool code_of(const std::string& utf8, std::string& code) {
    std::string back;
    if (through_iconv("SHIFT_JIS", "UTF-8", utf8, code) &&
        through_iconv("UTF-8", "SHIFT_JIS", code, back) && back == utf8)
        return true;
    return through_iconv("CP932", "UTF-8", utf8, code) && code.size() == 2;
}

TEST(TextEncoding, EveryCharacterOfShiftJisComesInAsItsCode) {
    std::set<std::string> windows_codes;  // the codes page 932 adds, as taken in
    for (const std::string& code : all_codes()) {
        std::string utf8;
        if (!character_of(code, utf8)) continue;
        std::string expected;
        bool has_code = code_of(utf8, expected);
        FileForm form;
        std::string edited;
        std::string reason;
        bool taken = hosts::convert_in(utf8 + "\n", FormChoice{}, form, edited, reason);
        EXPECT_EQ(taken, has_code) << test::hex(code) << reason;
        if (taken) {
            if (cp932_extension(expected)) windows_codes.insert(expected);
            EXPECT_EQ(test::hex(edited), test::hex(expected + "\r\n"));
            EXPECT_EQ(form.encoding, hosts::Encoding::utf8) << test::hex(code);
            EXPECT_EQ(form.line_ends, hosts::LineEnds::lf) << test::hex(code);
        }
    }
    // Every character of NEC's row 13 and of IBM's extensions that JIS X 0208
    // lacks: circled digits, Roman numerals, 髙, 﨑, ...
    EXPECT_EQ(windows_codes.size(), 447u);
}

TEST(TextEncoding, EveryCodeOfTheEditorGoesOutAsIconvGivesIt) {
    FileForm utf8_lf;  // UTF-8, LF
    for (const std::string& code : all_codes()) {
        std::string expected;
        bool convertible = character_of(code, expected);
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

namespace {

// ---- files from Windows ------------------------------------------------------

// Files as Windows writes them: its forms of six codes (～ － ￠ ￡ ￢ ∥), the
// codes it adds (①, Ⅰ, ㈱, 髙, 﨑, ￤, ＂), or the forms glibc gives; each
// comes in as the Shift-JIS codes and goes back to the very same bytes.
TEST(TextEncoding, FilesFromWindowsComeInAsTheCodesAndGoBackAsTheyWere) {
    struct Case {
        const char* name;
        std::string file;
        std::string edited;          // the editor's Shift-JIS
        std::uint8_t windows_forms;  // the codes written in Windows' form
    };
    const Case cases[] = {
        {"windows_forms", "～－￠￡￢∥\n", "\x81\x60\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x61\r\n",
         0x3F},
        {"jis_forms", "〜−¢£¬‖\n", "\x81\x60\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x61\r\n", 0},
        // One code in each form: the others, never seen, as Windows writes them.
        {"one_of_each", "～−\n", "\x81\x60\x81\x7C\r\n", 0x3F & ~0x04},
        {"nec_and_ibm", "\xEF\xBB\xBF①Ⅰ㈱髙﨑￤＂\r\n",
         "\x87\x40\x87\x54\x87\x8A\xFB\xFC\xFA\xB1\xFA\x55\xFA\x57\r\n", 0},
        {"both_kinds", "①から～まで\n",
         "\x87\x40" + test::sjis("から") + "\x81\x60" + test::sjis("まで") + "\r\n", 0x3F},
    };
    for (const Case& c : cases) {
        FileForm form;
        std::string edited;
        std::string reason;
        ASSERT_TRUE(hosts::convert_in(c.file, FormChoice{}, form, edited, reason))
            << c.name << ": " << reason;
        EXPECT_EQ(test::hex(edited), test::hex(c.edited)) << c.name;
        EXPECT_EQ(form.windows_forms, c.windows_forms) << c.name;
        std::string back;
        ASSERT_TRUE(hosts::convert_out(edited, form, back, reason)) << c.name << ": " << reason;
        EXPECT_EQ(back, c.file) << c.name;
    }
}

TEST(TextEncoding, TextTypedIntoAFileFromWindowsIsWrittenInItsForms) {
    FileForm form;
    std::string edited;
    std::string reason;
    ASSERT_TRUE(hosts::convert_in("～ and −\n", FormChoice{}, form, edited, reason)) << reason;
    // Typed: 〜 (0x8160), − (0x817C) and ¬ (0x81CA), which the file did not hold.
    std::string bytes;
    ASSERT_TRUE(hosts::convert_out(edited + "\x81\x60\x81\x7C\x81\xCA", form, bytes, reason));
    EXPECT_EQ(bytes, "～ and −\n～−￢");
    // A file without any of the six writes glibc's forms.
    ASSERT_TRUE(hosts::convert_in("plain\n", FormChoice{}, form, edited, reason)) << reason;
    ASSERT_TRUE(hosts::convert_out(edited + "\x81\x60\x81\xCA", form, bytes, reason));
    EXPECT_EQ(bytes, "plain\n〜¬");
}

TEST(TextEncoding, AFileWithBothFormsOfOneCodeOrAnEmojiIsRefused) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"〜\n～\n",
         "holds the Shift-JIS code 0x8160 both as U+301C (line 1, column 1) and as U+FF5E "
         "(line 2, column 1): it could not be written back unchanged"},
        {"a￢b¬\n",
         "holds the Shift-JIS code 0x81CA both as U+FFE2 (line 1, column 2) and as U+00AC "
         "(line 1, column 4): it could not be written back unchanged"},
        {"絵文字😀\n", "has a character with no Shift-JIS form: U+1F600 \"😀\" at line 1, column 4"},
    };
    for (const auto& c : cases) {
        FileForm form;
        std::string edited;
        std::string reason;
        EXPECT_FALSE(hosts::convert_in(c.file, FormChoice{}, form, edited, reason)) << c.file;
        EXPECT_EQ(reason, c.reason) << c.file;
    }
}

// Shift-JIS files from Windows keep every byte: NEC's row 13, NEC's and
// IBM's codes of the IBM extensions, the six codes.
TEST(TextEncoding, ShiftJisFilesFromWindowsComeBackByteForByte) {
    const std::string file = "\x87\x40\x87\x8A\xED\x40\xEE\xF9\xFA\x40\xFB\xFC\xFC\x4B\x81\x60\r\n";
    FileForm form;
    std::string edited;
    std::string reason;
    ASSERT_TRUE(hosts::convert_in(file, FormChoice{}, form, edited, reason)) << reason;
    EXPECT_EQ(form.encoding, hosts::Encoding::shift_jis);
    EXPECT_EQ(test::hex(edited), test::hex(file));
    std::string back;
    ASSERT_TRUE(hosts::convert_out(edited, form, back, reason)) << reason;
    EXPECT_EQ(test::hex(back), test::hex(file));
}

}  // namespace
