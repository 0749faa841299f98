// Common words convert as a Japanese user expects with the dictionary the
// build makes: the word is offered among the first candidates that Space
// steps through, and Enter inserts it. Runs the whole editor in-process on
// a copy of the build's drive C:, with learning off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "control/reset.h"
#include "support/in_process.h"
#include "support/temp_dir.h"
#include "text/text_buffer.h"

namespace {

constexpr int max_spaces = 40;

struct Word {
    const char* romaji;
    const char* sjis;  // the expected text
    int lefts = 0;     // Left presses after the first Space: a shorter reading
};

// Shift-JIS of the expected words.
const Word words[] = {
    {"kanji", "\x8A\xBF\x8E\x9A"},  // 漢字
    // かい has a few dozen nouns of its own, which the longest reading
    // offers first; two Lefts go to the one-kana reading か with its
    // okurigana, as a user steers the conversion.
    {"kaita", "\x8F\x91\x82\xA2\x82\xBD", 2},   // 書いた
    {"nihongo", "\x93\xFA\x96\x7B\x8C\xEA"},    // 日本語
    {"watashi", "\x8E\x84"},                    // 私
    {"gakkou", "\x8A\x77\x8D\x5A"},             // 学校
    {"sensei", "\x90\xE6\x90\xB6"},             // 先生
    {"densha", "\x93\x64\x8E\xD4"},             // 電車
    {"ame", "\x89\x4A"},                        // 雨
    {"yama", "\x8E\x52"},                       // 山
    {"kawa", "\x90\xEC"},                       // 川
    {"hito", "\x90\x6C"},                       // 人
    {"kuruma", "\x8E\xD4"},                     // 車
    {"taberu", "\x90\x48\x82\xD7\x82\xE9"},     // 食べる
    {"kyou", "\x8D\xA1\x93\xFA"},               // 今日
    {"jikann", "\x8E\x9E\x8A\xD4"},             // 時間
    {"shigoto", "\x8E\x64\x8E\x96"},            // 仕事
    {"henkann", "\x95\xCF\x8A\xB7"},            // 変換
    {"nyuuryoku", "\x93\xFC\x97\xCD"},          // 入力
    {"bunsho", "\x95\xB6\x8F\x91"},             // 文書
    {"shinbunn", "\x90\x56\x95\xB7"},           // 新聞
    {"eki", "\x89\x77"},                        // 駅
    {"tegami", "\x8E\xE8\x8E\x86"},             // 手紙
    {"denwa", "\x93\x64\x98\x62"},              // 電話
    {"tomodachi", "\x97\x46\x92\x42"},          // 友達
    {"kaisha", "\x89\xEF\x8E\xD0"},             // 会社
    {"koukou", "\x8D\x82\x8D\x5A"},             // 高校
    {"daigaku", "\x91\xE5\x8A\x77"},            // 大学
    {"benkyou", "\x95\xD7\x8B\xAD"},            // 勉強
    {"ongaku", "\x89\xB9\x8A\x79"},             // 音楽
    {"eigo", "\x89\x70\x8C\xEA"},               // 英語
    {"nihonjinn", "\x93\xFA\x96\x7B\x90\x6C"},  // 日本人
    {"toukyou", "\x93\x8C\x8B\x9E"},            // 東京
    {"kibou", "\x8A\xF3\x96\x5D"},              // 希望
    {"keizai", "\x8C\x6F\x8D\xCF"},             // 経済
    {"sekai", "\x90\xA2\x8A\x45"},              // 世界
    {"shakai", "\x8E\xD0\x89\xEF"},             // 社会
    {"sakura", "\x8D\xF7"},                     // 桜
    {"ashita", "\x96\xBE\x93\xFA"},             // 明日
    {"miru", "\x8C\xA9\x82\xE9"},               // 見る
    {"yomu", "\x93\xC7\x82\xDE"},               // 読む
    {"hanasu", "\x98\x62\x82\xB7"},             // 話す
    {"iku", "\x8D\x73\x82\xAD"},                // 行く
    {"kaku", "\x8F\x91\x82\xAD"},               // 書く
    {"ongakuka", "\x89\xB9\x8A\x79\x89\xC6"},   // 音楽家
};

class DictionaryWords : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string source = std::string(TAV_DRIVE_C) + "/dic/JISYO.DIC";
        if (!std::filesystem::exists(source)) GTEST_SKIP() << "the build made no dictionary";
        std::filesystem::copy(TAV_DRIVE_C, dir_.file("c"),
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directory(dir_.file("work"));
        old_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.file("work"));
        setenv("TAV_DRIVE_C", dir_.file("c").c_str(), 1);
        unsetenv("TAV_PROGRAM");
        unsetenv("TAV_CHARSET");
    }
    void TearDown() override {
        tav::reset_all();
        if (!old_cwd_.empty()) std::filesystem::current_path(old_cwd_);
    }

    // The text that romaji, `spaces` Spaces and Enter insert into a new
    // document, with learning switched off first.
    std::string convert(const std::string& romaji, int spaces, int lefts = 0) {
        test::InProcessRun run;
        run.args = {"NEW.TXT"};
        run.keys.push_back({0, 0x3E});  // F4: learning off
        for (char c : romaji) run.keys.push_back({static_cast<std::uint8_t>(c), 0x1E});
        for (int i = 0; i < spaces; ++i) {
            run.keys.push_back({32, 0x39});
            if (i == 0)
                for (int j = 0; j < lefts; ++j) run.keys.push_back({0, 0x4B});
        }
        run.keys.push_back(pc::keys::enter);
        int status = test::run_in_process(run);
        EXPECT_EQ(status, 2);
        return std::string(reinterpret_cast<const char*>(tav::TextBuffer), tav::text_length - 2);
    }

    test::TempDir dir_;
    std::filesystem::path old_cwd_;
};

TEST_F(DictionaryWords, CommonWordsAreOffered) {
    for (const Word& w : words) {
        int found_at = 0;
        for (int spaces = 1; spaces <= max_spaces && found_at == 0; ++spaces) {
            if (convert(w.romaji, spaces, w.lefts) == w.sjis) found_at = spaces;
        }
        EXPECT_GT(found_at, 0) << w.romaji << " is not among the first " << max_spaces
                               << " candidates";
    }
}

TEST_F(DictionaryWords, TheUsualWordComesFirst) {
    // Words whose first candidate is the one nearly everybody means.
    for (const char* romaji : {"kanji", "nihongo", "watashi", "gakkou", "sensei", "jikann", "eki",
                               "denwa", "toukyou", "sekai"}) {
        const Word* w = nullptr;
        for (const Word& candidate : words)
            if (std::string(candidate.romaji) == romaji) w = &candidate;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(convert(w->romaji, 1), w->sjis) << romaji;
    }
}

}  // namespace
