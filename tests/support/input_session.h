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
#include "support/process_end.h"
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
inline const Keys F1{{pc::keys::f1}};
inline const Keys F7{{pc::keys::f7}};
inline const Keys F8{{pc::keys::f8}};
inline const Keys F9{{pc::keys::f9}};
inline const Keys Tab{{pc::keys::tab}};
inline const Keys CtrlI{{pc::keys::ctrl_i}};
inline const Keys ShiftTab{{pc::keys::shift_tab}};
inline const Keys Enter{{pc::keys::enter}};
inline const Keys Esc{{pc::keys::esc}};
inline const Keys BS{{pc::keys::backspace}};
inline const Keys Space{{pc::keys::space}};
inline const Keys Up{{pc::keys::up}};
inline const Keys Down{{pc::keys::down}};
inline const Keys Left{{pc::keys::left}};
inline const Keys Right{{pc::keys::right}};
inline const Keys Paste{{pc::keys::paste}};
}  // namespace keys

// The editor asked for a key after the last one given, or ended.
struct OutOfKeys {};
void out_of_keys();  // throws OutOfKeys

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
