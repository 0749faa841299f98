// The whole editor on a document and a key sequence taken from fuzz input,
// run in-process, with the text model and the screen checked after every
// key. Shared by the libFuzzer target and the test that replays the kept
// inputs.
//
// Input layout:
//   byte 0      flags: bit 0 a new document (no file), bit 1 the document is
//               the next L bytes as they are (else a repeated pattern),
//               bit 2 learning written back (else F4 pressed first)
//   bytes 1, 2  L, the document's length, little-endian, modulo 16002
//   raw:        the next L bytes (fewer when the input ends)
//   pattern:    one byte P, then P bytes repeated up to L bytes
//   the rest    one key per byte, from a table of every key the editor
//               handles (both modes, composition, conversion, line
//               commands, prompts, help), at most 4000 keys
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

namespace fuzz {

// Runs one input; gives an empty string when every check held, else what
// broke and after which key.
std::string run_editor_case(const std::uint8_t* data, std::size_t size);

extern std::uint64_t editor_keys_run;  // keys delivered, over all cases

}  // namespace fuzz
