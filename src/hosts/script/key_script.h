// Key scripts of the script host: a text of tokens read into the keys it
// types and the steps in which they reach the keyboard. Delivering them is
// the script host's business (script_host.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/keyboard.h"

namespace hosts {

// One delivery: keys[first] to keys[first + count - 1] go into the
// type-ahead buffer together. A lone key is a step of one; a group is one
// step however many keys it holds.
struct ScriptStep {
    std::uint32_t first;  // index into KeyScript::keys
    std::uint32_t count;  // keys, 1 to pc::type_ahead_size
};

struct KeyScript {
    std::vector<pc::Key> keys;
    std::vector<ScriptStep> steps;
};

struct ScriptError {
    int line = 0;           // 1-based line of the faulty token
    char token[64] = {};    // the token as written, cut to fit
    const char* what = "";  // what is wrong with it
};

// Parses `length` bytes of script text into `script` (which is emptied
// first); false with `error` filled at the first faulty token.
bool parse_key_script(const char* text, std::size_t length, KeyScript& script, ScriptError& error);

// The key of one printable ASCII character on a US keyboard: its code and
// the scan code of the key that types it (shifted characters the unshifted
// key's). False for anything else.
bool key_for_character(char c, pc::Key& key);

}  // namespace hosts
