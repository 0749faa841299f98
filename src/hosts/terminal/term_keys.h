// What a terminal sends, as the BIOS would report it: the codes that curses'
// wgetch gives (bytes, and KEY_* values for the keys it recognises) become
// (character, scan code) pairs of a US PC keyboard. Escape sequences that
// curses leaves alone come through byte by byte and are parsed here, above
// all xterm's modified-key reports (CSI 27 ; modifiers ; code ~ and
// CSI code ; modifiers u), which tell Ctrl+I from Tab. Characters beyond
// ASCII come as UTF-8: those the editor has a one-byte code for (¥, the
// half-width katakana) become that byte, the others are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/keyboard.h"

namespace hosts {

enum class DecodeStatus : std::uint8_t {
    key,       // `key` is a key; `used` codes make it
    skipped,   // the `used` codes type nothing (characters the editor lacks, unknown keys)
    need_more  // an escape sequence has begun and its end is still to come
};

struct Decoded {
    DecodeStatus status = DecodeStatus::skipped;
    std::size_t used = 0;  // codes taken from the front of the input
    pc::Key key{};
};

// The key that stands for Ctrl+I where the terminal cannot report it: F12.
constexpr int ctrl_i_stand_in_function_key = 12;

// Decodes the first key of `input` (not empty). `more_may_follow`: the
// terminal may still send the rest of a sequence begun at the end of the
// input; when false an unfinished sequence is taken as a lone Esc.
Decoded decode_term_key(std::span<const int> input, bool more_may_follow);

}  // namespace hosts
