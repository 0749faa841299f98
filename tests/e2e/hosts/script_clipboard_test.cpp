// The script host's clipboard: the key script's Paste token pastes the
// UTF-8 file TAV_CLIPBOARD names, and every line copied or cut is written
// there; as a table of what is saved and what the file holds after.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/encoding.h"
#include "support/run_tav.h"

namespace {

using test::sjis;

struct ClipboardCase {
    const char* name;
    std::string document;                   // Shift-JIS
    std::optional<std::string> clipboard;   // the file's UTF-8 before; none: TAV_CLIPBOARD unset
    const char* keys;                       // before the save
    std::string saved;                      // Shift-JIS
    std::optional<std::string> file_after;  // the file after; none: as before
};

const std::string big(20000, 'b');

const ClipboardCase clipboard_cases[] = {
    {"kana_input", "ab", "日本語\nテキスト\n", "Right Paste",
     "a" + sjis("日本語\r\nテキスト\r\n") + "b", std::nullopt},
    {"direct_input", "ab", "日本語\nテキスト\n", "F10 Right Paste",
     "a" + sjis("日本語\r\nテキスト\r\n") + "b", std::nullopt},
    // Typing goes on just after the pasted text, also after several lines.
    {"cursor_after_the_text", "ab", "x\r\ny\rz", "Right Paste F10 \"!\"", "ax\r\ny\r\nz!b",
     std::nullopt},
    {"half_width_katakana_and_yen_sign", "", "ｶﾅ￥", "Paste", sjis("ｶﾅ￥"), std::nullopt},
    {"byte_order_mark", "",
     "\xEF\xBB\xBF"
     "ok\r\n",
     "Paste", "ok\r\n", std::nullopt},
    {"no_clipboard_file_named", "ab", std::nullopt, "Paste", "ab", std::nullopt},
    {"empty_file", "ab", "", "Paste", "ab", std::nullopt},
    {"inside_a_composition", "", "PASTED", "\"ka\" Paste Enter", sjis("か"), std::nullopt},
    {"inside_a_conversion", "", "PASTED", "\"kai\" Space Paste Enter", sjis("貝"), std::nullopt},
    {"at_the_save_prompt", "ab", "PASTED", "F2 Paste \"n\"", "ab", std::nullopt},
    {"too_long", "ab", big, "Paste \"q\"", "ab", std::nullopt},
    {"emoji_refused", "ab", "x😀", "Paste", "ab", std::nullopt},
    {"nul_refused", "ab", std::string("x\0y", 3), "Paste", "ab", std::nullopt},
    // Copies out: UTF-8 with LF, in place of what the file held.
    {"copy_a_line", sjis("日本\r\nx"), "old", "C-c", sjis("日本\r\nx"), "日本\n"},
    {"cut_a_wrapped_piece", std::string(77, 'w') + "tail", "old", "C-d", "tail",
     std::string(77, 'w')},
    {"cut_and_paste_back", "l1\r\nl2", "old", "Down C-d Paste Paste", "l1\r\nl2l2", "l2"},
    {"copy_without_a_file", "ab\r\n", std::nullopt, "C-c C-v", "ab\r\nab\r\n", std::nullopt},
    {"copy_of_the_empty_document", "", "old", "C-c", "", "old"},
};

class ScriptClipboard : public ::testing::TestWithParam<ClipboardCase> {};

TEST_P(ScriptClipboard, PastesTheFileAndCopiesIntoIt) {
    const ClipboardCase& c = GetParam();
    test::Workspace ws;
    // An empty file is not a document the editor reads: none is a new one.
    if (!c.document.empty()) test::write_file(ws.work + "/DOC.TXT", c.document);
    test::Run run = ws.run({"DOC.TXT"}, std::string(c.keys) + " F2 \"y\" F3");
    const std::string clipboard = ws.dir.file("clipboard.txt");
    if (c.clipboard) {
        test::write_file(clipboard, *c.clipboard);
        run.env["TAV_CLIPBOARD"] = clipboard;
    }
    const test::RunResult r = test::run_tav(run);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::hex(test::read_file(ws.work + "/DOC.TXT")), test::hex(c.saved));
    if (c.clipboard) {
        EXPECT_EQ(test::read_file(clipboard), c.file_after ? *c.file_after : *c.clipboard);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptClipboard, ::testing::ValuesIn(clipboard_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// What the status row says when a paste is refused.
TEST(ScriptClipboardRefusal, StatusRowNamesTheCharacter) {
    test::Workspace ws;
    test::write_file(ws.work + "/DOC.TXT", "ab");
    const std::string clipboard = ws.dir.file("clipboard.txt");
    test::write_file(clipboard, "一\n二😀");
    test::Run run = ws.run({"DOC.TXT"}, "Paste");
    run.env["TAV_CLIPBOARD"] = clipboard;
    const test::RunResult r = test::run_tav(run);
    EXPECT_EQ(r.status, 2) << r.err;  // the script ran out, the screen was written
    const test::Screen screen = test::read_screen(ws.screen_file());
    EXPECT_EQ(test::row_text(screen, 11),
              sjis("★貼り付けできません★ U+1F600：Shift-JISにない文字（2行2字目）"));
}

}  // namespace
