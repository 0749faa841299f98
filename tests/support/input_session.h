// What the tests of Japanese input share: Shift-JIS from UTF-8 through
// iconv (so expectations never come from the code under test), keys to
// feed the emulated keyboard, and an empty document with the fixture font
// in which a composition runs on those keys.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "support/encoding.h"
#include "support/temp_dir.h"

namespace test {

std::string text_of(const std::uint8_t* s);

// ---- keys -------------------------------------------------------------------
struct Keys {
    std::vector<pc::Key> keys;
};
Keys operator+(Keys a, const Keys& b);
Keys typed(const std::string& text);  // each byte a key, scan code 0
Keys repeat(const Keys& k, int n);

namespace keys {
inline const Keys F1{{{0, 0x3B}}};
inline const Keys F7{{{0, 0x41}}};
inline const Keys F8{{{0, 0x42}}};
inline const Keys F9{{{0, 0x43}}};
inline const Keys Tab{{{9, 0x0F}}};
inline const Keys CtrlI{{{9, 0x17}}};
inline const Keys ShiftTab{{{0, 0x0F}}};
inline const Keys Enter{{{13, 0x1C}}};
inline const Keys Esc{{{27, 0x01}}};
inline const Keys BS{{{8, 0x0E}}};
inline const Keys Space{{{32, 0x39}}};
inline const Keys Up{{{0, 0x48}}};
inline const Keys Down{{{0, 0x50}}};
inline const Keys Left{{{0, 0x4B}}};
inline const Keys Right{{{0, 0x4D}}};
}  // namespace keys

// The editor asked for a key after the last one given, or ended.
struct OutOfKeys {};
struct ProcessEnded {};
void out_of_keys();                    // throws OutOfKeys
[[noreturn]] void process_ended(int);  // throws ProcessEnded

// An empty document laid out as the editor has it, the fixture font (every
// full-width character leaves a mark) and no dictionary.
class Composition : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    static const std::string& font();
    TempDir drive;

    // Runs a composition on the keys; true when it was still waiting for a
    // key after the last one.
    bool compose(const Keys& k);
    static std::string document();
};

}  // namespace test
