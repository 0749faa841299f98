// The desktop's clipboard text onto the emulated PC's and back: line ends,
// the characters tav-edit would take and refuse (with where they stand),
// texts too long for the clipboard, and the way out to UTF-8 with LF.
#include "hosts/shared/clipboard_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hosts/shared/shift_jis_chars.h"
#include "hosts/shared/typed_chars.h"
#include "platform/clipboard.h"
#include "platform/keyboard.h"
#include "support/encoding.h"

namespace {

// What the system would find on the clipboard.
struct Seen {
    std::uint32_t size = 0;
    std::string text;  // empty when it holds only a size
    pc::ClipboardRefusal refusal;
};

Seen seen() {
    Seen s;
    EXPECT_TRUE(tav::open_clipboard());
    s.size = tav::clipboard_text_size();
    s.refusal = tav::clipboard_refusal();
    std::string bytes(s.size <= pc::clipboard_capacity ? s.size : 0, '\0');
    if (tav::read_clipboard(reinterpret_cast<std::uint8_t*>(bytes.data()))) s.text = bytes;
    EXPECT_TRUE(tav::close_clipboard());
    return s;
}

struct PasteCase {
    const char* name;
    std::string utf8;
    std::string sjis;  // UTF-8 here, converted by the test; ignored when refused
    pc::ClipboardProblem problem;
    std::uint32_t code, line, column;
};

class PasteIn : public ::testing::TestWithParam<PasteCase> {
  protected:
    void SetUp() override {
        pc::reset_clipboard();
        pc::reset_keyboard();
    }
};

TEST_P(PasteIn, FillsTheClipboardOrRefusesWithTheFirstCharacterInTheWay) {
    const PasteCase& c = GetParam();
    // Something on the clipboard before, which the paste replaces.
    const std::uint8_t old[] = {'o', 'l', 'd'};
    pc::fill_clipboard(old, 3);
    EXPECT_TRUE(hosts::paste_from_desktop(c.utf8.data(), c.utf8.size()));
    EXPECT_EQ(pc::bios_read_key(), pc::keys::paste);
    const Seen s = seen();
    EXPECT_EQ(s.refusal.problem, c.problem);
    if (c.problem == pc::ClipboardProblem::none) {
        const std::string expected = test::sjis(c.sjis);
        EXPECT_EQ(test::hex(s.text), test::hex(expected));
        EXPECT_EQ(s.size, expected.size());
    } else {
        EXPECT_EQ(s.size, 0u);
        EXPECT_EQ(s.refusal.code, c.code);
        EXPECT_EQ(s.refusal.line, c.line);
        EXPECT_EQ(s.refusal.column, c.column);
    }
}

using P = pc::ClipboardProblem;

INSTANTIATE_TEST_SUITE_P(
    Cases, PasteIn,
    ::testing::Values(
        PasteCase{"japanese", "日本語テキスト", "日本語テキスト", P::none, 0, 0, 0},
        PasteCase{"lf", "一\n二\n", "一\r\n二\r\n", P::none, 0, 0, 0},
        PasteCase{"crlf", "一\r\n二", "一\r\n二", P::none, 0, 0, 0},
        PasteCase{"lone_cr", "一\r二\r", "一\r\n二\r\n", P::none, 0, 0, 0},
        PasteCase{"mixed", "a\nb\r\nc\rd\n\r", "a\r\nb\r\nc\r\nd\r\n\r\n", P::none, 0, 0, 0},
        PasteCase{"half_width_katakana", "ｱｲｳ", "ｱｲｳ", P::none, 0, 0, 0},
        PasteCase{"full_width_yen", "￥100", "￥100", P::none, 0, 0, 0},
        PasteCase{"text_controls", "a\tb\x0C\x1B", "a\tb\x0C\x1B", P::none, 0, 0, 0},
        PasteCase{"byte_order_mark_dropped", "\xEF\xBB\xBFok", "ok", P::none, 0, 0, 0},
        PasteCase{"empty", "", "", P::none, 0, 0, 0},
        // Refused as tav-edit refuses a file: the first one, where it stands.
        PasteCase{"emoji", "あ\nいう😀え😀", "", P::no_shift_jis_form, 0x1F600, 2, 3},
        PasteCase{"yen_sign", "a¥", "", P::no_shift_jis_form, 0xA5, 1, 2},
        PasteCase{"overline", "‾", "", P::no_shift_jis_form, 0x203E, 1, 1},
        PasteCase{"nul", std::string("ab\r\n\0", 5), "", P::binary_byte, 0, 2, 1},
        PasteCase{"bell", "x\a", "", P::binary_byte, 7, 1, 2},
        PasteCase{"delete", "\x7F", "", P::binary_byte, 0x7F, 1, 1},
        PasteCase{"not_utf8", "ok\n\xFFno", "", P::not_utf8, 0xFF, 2, 1},
        PasteCase{"cut_off_sequence", "ab\xE3\x81", "", P::not_utf8, 0xE3, 1, 3}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(PasteInLength, TextLongerThanTheClipboardKeepsOnlyItsSize) {
    pc::reset_clipboard();
    pc::reset_keyboard();
    // 20000 bytes: more than the clipboard holds.
    const std::string long_text(20000, 'a');
    hosts::paste_from_desktop(long_text.data(), long_text.size());
    Seen s = seen();
    EXPECT_GT(s.size, pc::clipboard_capacity);
    EXPECT_EQ(s.refusal.problem, P::none);
    // A character in the way past the clipboard's end is not looked for.
    const std::string late_emoji = long_text + "😀";
    hosts::paste_from_desktop(late_emoji.data(), late_emoji.size());
    s = seen();
    EXPECT_GT(s.size, pc::clipboard_capacity);
    EXPECT_EQ(s.refusal.problem, P::none);
    // A paste the host cut short is too long, however short what it kept.
    hosts::paste_from_desktop("abc", 3, true);
    EXPECT_GT(seen().size, pc::clipboard_capacity);
    // LF to CR LF doubles: 10000 line ends no longer fit either.
    const std::string lines(10000, '\n');
    hosts::paste_from_desktop(lines.data(), lines.size());
    EXPECT_GT(seen().size, pc::clipboard_capacity);
    // What just fits is held whole.
    const std::string full(pc::clipboard_capacity, 'f');
    hosts::paste_from_desktop(full.data(), full.size());
    EXPECT_EQ(seen().text, full);
}

TEST(PasteInLength, TypeAheadFullIsReported) {
    pc::reset_keyboard();
    for (int i = 0; i < pc::type_ahead_size; ++i) pc::push_key(pc::keys::f5);
    EXPECT_FALSE(hosts::paste_from_desktop("x", 1));
    pc::reset_keyboard();
}

struct CopyCase {
    const char* name;
    std::string sjis;
    std::string utf8;
};

class CopyOut : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyOut, GivesUtf8WithLf) {
    const CopyCase& c = GetParam();
    std::array<char, 64> out{};
    out.fill('#');
    const std::size_t n =
        hosts::utf8_of_clipboard_text(reinterpret_cast<const std::uint8_t*>(c.sjis.data()),
                                      static_cast<std::uint32_t>(c.sjis.size()), out);
    EXPECT_EQ(std::string(out.data(), n), c.utf8);
    EXPECT_EQ(out[n], '\0');
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyOut,
                         ::testing::Values(CopyCase{"line", test::sjis("日本語\r\n"), "日本語\n"},
                                           CopyCase{"wrapped_piece", test::sjis("ｱｲ一"), "ｱｲ一"},
                                           CopyCase{"lone_cr", "a\rb", "a\nb"},
                                           CopyCase{"ascii_as_it_is", "C:\\~", "C:\\~"},
                                           CopyCase{"stray_bytes",
                                                    "\x80"
                                                    "a\xFD",
                                                    "\xEF\xBF\xBD"
                                                    "a\xEF\xBF\xBD"},
                                           // A lead byte before a CR: the CR still ends the line.
                                           CopyCase{"lead_before_cr", "\x82\r\nb",
                                                    "\xEF\xBF\xBD\nb"},
                                           CopyCase{"lead_at_end", "a\x82", "a\xEF\xBF\xBD"}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// A line copied out and pasted back is the same bytes, for every one-byte
// code that is text and every double-byte code that has a character: what
// the desktop gets from the editor the editor takes back unchanged. Code
// page 932 gives some characters two or three codes (∵ in JIS X 0208, in
// NEC's row 13 and among IBM's extensions): those come back as the one code
// their character is written as.
TEST(CopyOutAndPasteIn, EveryCharacterComesBackAsItsBytes) {
    std::vector<std::string> codes;
    for (int b = 0x20; b <= 0x7E; ++b) codes.emplace_back(1, static_cast<char>(b));
    for (int b = 0xA1; b <= 0xDF; ++b) codes.emplace_back(1, static_cast<char>(b));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            codes.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    int with_character = 0;
    for (const std::string& code : codes) {
        const std::string line = "<" + code + ">\r\n";
        std::array<char, 32> utf8{};
        const std::size_t n =
            hosts::utf8_of_clipboard_text(reinterpret_cast<const std::uint8_t*>(line.data()),
                                          static_cast<std::uint32_t>(line.size()), utf8);
        if (std::string(utf8.data(), n).find("\xEF\xBF\xBD") != std::string::npos)
            continue;  // none
        ++with_character;
        pc::reset_clipboard();
        hosts::fill_clipboard_from_desktop(utf8.data(), n);
        const Seen s = seen();
        std::string written = code;
        const std::string character(utf8.data() + 1, n - 3);  // between < and >\n
        if (code.size() == 2 && !hosts::exact_shift_jis_of_char(character, written)) {
            // ￢ of IBM's extensions: pasted as ¬'s code, as all Windows' forms are.
            const int windows =
                hosts::windows_form_of_char(hosts::decode_utf8(test::bytes_of(character)).code);
            ASSERT_GE(windows, 0) << test::hex(code);
            const std::uint16_t c = hosts::windows_forms[static_cast<std::size_t>(windows)].code;
            written = {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
        }
        EXPECT_EQ(test::hex(s.text), test::hex("<" + written + ">\r\n"))
            << test::hex(code) << " refused as " << static_cast<int>(s.refusal.problem);
    }
    // ASCII, the half-width katakana, JIS X 0208's 6879 characters and the
    // 845 codes of page 932's NEC row 13 and IBM extensions.
    EXPECT_EQ(with_character, 95 + 63 + 6879 + 845);
}

TEST(CopyOutLength, StopsAtTheBufferWithWholeCharactersAndItsZero) {
    const std::string text = test::sjis("日本語");
    std::array<char, 5> out{};
    const std::size_t n =
        hosts::utf8_of_clipboard_text(reinterpret_cast<const std::uint8_t*>(text.data()),
                                      static_cast<std::uint32_t>(text.size()), out);
    EXPECT_EQ(std::string(out.data(), n), "日");
    EXPECT_EQ(out[3], '\0');
}

}  // namespace
