// The editor takes its memory from the heap at start-up only (the text
// buffer, the resident glyphs, the dictionary's group buffer, the streams
// it opens) and never again while keys are typed. This binary replaces
// malloc and its relatives with counting versions that call glibc's own,
// runs the whole editor in-process over a long key sequence and counts
// what is taken between the first key read and the last.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "hosts/script/key_script.h"
#include "input/dictionary.h"
#include "screen/font_store.h"
#include "support/in_process.h"
#include "support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAV_UNDER_ASAN 1
#endif
#endif

namespace {

bool counting = false;        // count the calls below
std::size_t allocations = 0;  // malloc, calloc, realloc, new while counting
std::size_t frees = 0;        // free, delete of a non-null pointer while counting

}  // namespace

#ifndef TAV_UNDER_ASAN
// AddressSanitizer owns malloc; there the count is skipped.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) {
    if (counting) ++allocations;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    if (counting) ++allocations;
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    if (counting) ++allocations;
    return __libc_realloc(p, size);
}
void free(void* p) {
    if (counting && p != nullptr) ++frees;
    __libc_free(p);
}
}

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    void* p = __libc_malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    if (counting && p != nullptr) ++frees;
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}
#endif

namespace {

namespace fs = std::filesystem;

std::string sjis(std::uint16_t jis) {
    const int j1 = jis >> 8;
    const int j2 = jis & 0xFF;
    int s2 = (j1 & 1) ? j2 + 0x1F + (j2 >= 0x60 ? 1 : 0) : j2 + 0x7E;
    return {static_cast<char>(((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0)), static_cast<char>(s2)};
}

// Forty lines of first-level kanji and letters; second-level kanji only
// from line 30 on, below the first screen, so that the RAM-font build's
// first read of the font file comes while keys are typed.
std::string document() {
    std::string text;
    for (int line = 0; line < 40; ++line) {
        for (int c = 0; c < 12; ++c) {
            const int jis_row = line >= 30 && c % 2 == 0 ? 0x50 + line % 30 : 0x30 + line % 32;
            text += sjis(static_cast<std::uint16_t>(jis_row << 8 | (0x21 + c * 7 + line % 5)));
        }
        text += " line " + std::to_string(line) + "\tend\r\n";
    }
    return text;
}

// Every kind of command: cursor keys with scrolling, page and end jumps,
// typing in both modes, composition with its forms, conversion with its
// candidates and learning (which writes JISYO.DIC), line commands, the
// switches, the help screen and the size display.
constexpr const char* one_round =
    "Right Right Down Down Down Down Down Down Down Down Down Down Down Down Up Left "
    "Home End PgDn PgDn PgUp C-e C-t "
    "F10 \"hello, world\" Enter Tab BS BS \"xyz\" F10 "
    "\"nihongo\" Enter \"katakana\" F7 Enter \"abc\" F8 \"def\" F9 \"aiu\" BS Esc "
    "\"kanji\" Space Space Up Enter \"sakana\" Space Right Left Esc Esc "
    "\"henkan\" Space Enter \"desu\" Space Space Space Esc Esc "
    "C-c C-d C-v C-v Down C-v "
    "F4 \"kanji\" Space Enter F4 "
    "F1 Space C-i Space "
    "C-e Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up C-t ";

std::vector<pc::Key> keys_for(int rounds) {
    std::string text;
    for (int i = 0; i < rounds; ++i) text += one_round;
    hosts::KeyScript script;
    hosts::ScriptError error;
    EXPECT_TRUE(hosts::parse_key_script(text.data(), text.size(), script, error)) << error.what;
    return script.keys;
}

struct EditorRun {
    int status = 0;
    std::size_t waits = 0;             // key reads seen
    std::size_t first_key_taking = 0;  // 1-based index of the first key that allocated, 0 for none
    std::size_t allocations = 0;       // between the first key read and the last
    std::size_t frees = 0;
};

EditorRun run_editor(const std::vector<pc::Key>& keys, const std::string& document_path) {
    static EditorRun run;
    run = EditorRun{};
    allocations = 0;
    frees = 0;
    test::InProcessRun editor;
    editor.args = {document_path};
    editor.keys = keys;
    editor.on_wait = [] {
        // Called once after start-up and then after every key.
        if (run.waits == 0) {
            counting = true;
        } else if (run.first_key_taking == 0 && allocations != 0) {
            run.first_key_taking = run.waits;
        }
        run.allocations = allocations;
        run.frees = frees;
        ++run.waits;
    };
    run.status = test::run_in_process(editor);
    counting = false;
    return run;
}

class NoHeapAfterStartup : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef TAV_UNDER_ASAN
        GTEST_SKIP() << "AddressSanitizer owns malloc";
#endif
        // A copy of drive C:, since the conversions learn into JISYO.DIC.
        fs::copy(TAV_DRIVE_C, dir_.file("drive_c"), fs::copy_options::recursive);
        setenv("TAV_DRIVE_C", dir_.file("drive_c").c_str(), 1);
        test::write_file(dir_.file("DOC.TXT"), document());
    }
    void TearDown() override {
        unsetenv("TAV_DRIVE_C");
    }
    test::TempDir dir_;
};

TEST_F(NoHeapAfterStartup, EveryKindOfCommandTakesNothingFromTheHeap) {
    const std::vector<pc::Key> keys = keys_for(4);
    ASSERT_GT(keys.size(), 600u);
    const EditorRun run = run_editor(keys, dir_.file("DOC.TXT"));
    EXPECT_EQ(run.status, 2);  // the keys ran out: nothing ended the editor early
    EXPECT_EQ(run.waits, keys.size() + 1);
    EXPECT_EQ(run.allocations, 0u) << "first taken by key " << run.first_key_taking;
    EXPECT_EQ(run.frees, 0u);
    // The sequence did reach the file reads that could have taken a
    // stream buffer lazily.
    EXPECT_GT(tav::dictionary_reads, 0u);
    EXPECT_GT(tav::font_file_reads, 0u);
}

// Saving creates a new file: the C library's stream for it takes a FILE
// and its buffer from the heap and gives both back when the file is
// closed, before the save returns. The editor itself takes nothing.
TEST_F(NoHeapAfterStartup, ASaveGivesBackWhatItsStreamTook) {
    const std::vector<pc::Key> keys = keys_for(1);
    std::vector<pc::Key> with_saves = keys;
    std::string save_text = "F2 \"y\" \"abc\" F2 \"y\"";
    hosts::KeyScript save;
    hosts::ScriptError error;
    ASSERT_TRUE(hosts::parse_key_script(save_text.data(), save_text.size(), save, error));
    with_saves.insert(with_saves.end(), save.keys.begin(), save.keys.end());
    with_saves.insert(with_saves.end(), keys.begin(), keys.end());
    const EditorRun run = run_editor(with_saves, dir_.file("DOC.TXT"));
    EXPECT_EQ(run.status, 2);
    EXPECT_GT(run.allocations, 0u);
    EXPECT_LE(run.allocations, 4u);  // two saves: a FILE and a buffer each
    EXPECT_EQ(run.frees, run.allocations);
    EXPECT_EQ(run.first_key_taking, keys.size() + 2);  // the first save's "y"
}

}  // namespace
