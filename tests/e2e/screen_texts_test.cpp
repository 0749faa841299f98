// Every text the editor draws on its own, read back from the screen file
// byte for byte: the help screen in both builds, the prompts, the labels,
// the announcements and the messages. The expected bytes are the texts as
// the user reads them, turned into Shift-JIS by iconv.
#include <gtest/gtest.h>

#include <string>

#include "support/encoding.h"
#include "support/run_tav.h"

namespace {

struct TextCase {
    // Goes into the gtest name of the case, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    const char* binary;
    const char* document;  // DOC.TXT's contents, or nullptr for a new NEW.TXT
    const char* keys;
    // Counted from 0: row 0 holds the document's first line, and the prompts, labels and
    // announcements are read from row 11, which the help screen uses for its version line.
    int row;
    const char* text;  // UTF-8
};

// A script stops right after the text under test has appeared, so that nothing overwrites it.
// quit_question types an x first, because F3 asks only about a changed text; text_size expects 3
// because the document is the three bytes "abc".
const TextCase text_cases[] = {
    {"help_title", TAV_BIN, "abc", "F1", 1,
     "===================== ＴＡＶ(CGA-PC Japanese text Editor) ====================="},
    {"help_f1", TAV_BIN, "abc", "F1", 3,
     "    Ｆ１　　　　：ヘルプ表示              Ｃｔｒｌ＋Ｃ　：１行コピー"},
    {"help_f2", TAV_BIN, "abc", "F1", 4,
     "    Ｆ２　　　　：上書き保存　　　　　　　Ｃｔｒｌ＋Ｄ　：１行削除"},
    {"help_f3", TAV_BIN, "abc", "F1", 5,
     "    Ｆ３　　　　：終了　　　　　　　　　　Ｃｔｒｌ＋Ｖ　：１行挿入"},
    {"help_f4", TAV_BIN, "abc", "F1", 6,
     "    Ｆ４　　　　：辞書学習ON/OFF　　　　　Ｃｔｒｌ＋Ｉ　：文書サイズ表示"},
    {"help_f7", TAV_BIN, "abc", "F1", 7,
     "    Ｆ７(TAB)　 ：全角カタカナ変換　　　　Ｃｔｒｌ＋Ｔ　：文頭へジャンプ"},
    {"help_f8", TAV_BIN, "abc", "F1", 8,
     "    Ｆ８　　　　：半角英数変換　　　　　　Ｃｔｒｌ＋Ｅ　：文末へジャンプ"},
    {"help_f9", TAV_BIN, "abc", "F1", 9,
     "    Ｆ９(S-TAB) ：全角英数変換　　　　　　Home/End　　　：行頭／行末"},
    {"help_f10", TAV_BIN, "abc", "F1", 10, "    Ｆ１０　　　：かな／直接切替"},
    {"help_version_ram", TAV_BIN, "abc", "F1", 11,
     "================================ Ver.1.10  RAM ================================"},
    {"help_version_disk", TAV_DISK_BIN, "abc", "F1", 11,
     "================================== Ver.1.10 ==================================="},
    {"help_title_disk", TAV_DISK_BIN, "abc", "F1", 1,
     "===================== ＴＡＶ(CGA-PC Japanese text Editor) ====================="},
    {"loaded", TAV_BIN, "abc", "", 11, "【DOC.TXT】を開きました"},
    {"new", TAV_BIN, nullptr, "", 11, "【NEW.TXT】新規ファイルです"},
    {"save_question", TAV_BIN, "abc", "F2", 11, "テキストを保存しますか？（y/n/Esc）"},
    {"quit_question", TAV_BIN, "abc", "F10 \"x\" F3", 11,
     "修正テキストを保存しますか？（y/n/Esc）"},
    {"direct_label", TAV_BIN, "abc", "F10", 11, "【直接】"},
    {"kana_label", TAV_BIN, "abc", "F10 F10", 11, "【かな】"},
    {"learning_off_label", TAV_BIN, "abc", "F4", 11, "【辞書学習OFF】"},
    {"learning_on_label", TAV_BIN, "abc", "F4 F4", 11, "【辞書学習ON】"},
    {"text_size", TAV_BIN, "abc", "C-i", 11, "【テキストサイズ = 3 : 0%】"},
    {"composition", TAV_BIN, "abc", "\"kak\"", 11, "かk＿"},
    {"katakana_composition", TAV_BIN, "abc", "\"kana\" F7", 11, "カナ＿"},
    {"first_line", TAV_BIN, "a\x82\xA0\tb", "", 0, "aあ"},
};

class ScreenTexts : public ::testing::TestWithParam<TextCase> {};

// Runs the editor until its key script is used up, then compares one row of the screen file it
// leaves behind.
TEST_P(ScreenTexts, RowReadsExactly) {
    const TextCase& c = GetParam();
    test::Workspace ws;
    // NEW.TXT is not created here, so the editor announces a new file; a case with a document
    // replaces the argument by DOC.TXT.
    std::vector<std::string> args = {"NEW.TXT"};
    if (c.document != nullptr) {
        test::write_file(ws.work + "/DOC.TXT", c.document);
        args = {"DOC.TXT"};
    }
    test::Run run = ws.run(args, c.keys);
    run.binary = c.binary;
    test::RunResult r = test::run_tav(run);
    // Status 2 means that the script ran out while the editor was still open. With any other
    // status the screen file says nothing about the case, so the test stops here.
    ASSERT_EQ(r.status, 2) << r.err;
    std::string shown = test::row_text(test::read_screen(ws.screen_file()), c.row);
    std::string expected = test::sjis(c.text);
    // Shift-JIS bytes are hard to read in a UTF-8 log, so a mismatch prints both sides in hex too.
    EXPECT_EQ(shown, expected) << test::hex(shown) << "\n" << test::hex(expected);
}

// The document is filled to exactly 16000 bytes, so a single further letter must bring up the
// message. F10 switches to direct input first; otherwise the x would start a kana composition.
TEST(ScreenTexts, CapacityMessage) {
    test::Workspace ws;
    test::write_file(ws.work + "/DOC.TXT", std::string(16000, 'q'));
    test::RunResult r = test::run_tav(ws.run({"DOC.TXT"}, "F10 \"x\""));
    ASSERT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(test::row_text(test::read_screen(ws.screen_file()), 11),
              test::sjis("★作成限界です★(Press a key)"));
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of TextCase.
// Without it a failure would dump the struct's raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenTexts, ::testing::ValuesIn(text_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
