// What the benchmarks feed the editor: documents made here (Shift-JIS with
// CR LF), keys as the BIOS gives them, and a private copy of drive C: so
// that nothing learns into the build's own dictionary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace bench {

// ---- documents -------------------------------------------------------------

enum class Fill { kanji1, kanji2, ascii, mixed };

// Shift-JIS of a JIS X 0208 code.
std::string sjis_of_jis(std::uint16_t jis);
// Character `n` of a fill: first-level kanji walk 0x3021..0x4F53,
// second-level 0x5021..0x7426, ASCII the printable letters and digits.
std::string fill_char(Fill fill, int n);
// `lines` lines of `chars` characters each, CR LF after each.
std::string lines_of(Fill fill, int lines, int chars);
// Lines of 20 kanji and 30 ASCII characters, cut to exactly `bytes` bytes
// (ending in CR LF).
std::string mixed_document(std::size_t bytes);

// Writes `contents` to `name` in the work directory; gives its path.
std::string write_document(const std::string& name, const std::string& contents);

// ---- keys ---------------------------------------------------------------------

pc::Key key_of(char c);  // a typed ASCII character on a US keyboard
std::vector<pc::Key> keys_of(std::string_view text);
constexpr pc::Key enter_key = pc::keys::enter;
constexpr pc::Key escape_key = pc::keys::esc;
constexpr pc::Key backspace_key = pc::keys::backspace;
constexpr pc::Key space_key = pc::keys::space;
constexpr pc::Key f3_key = pc::keys::f3;
constexpr pc::Key f10_key = pc::keys::f10;
constexpr pc::Key up_key = pc::keys::up;
constexpr pc::Key down_key = pc::keys::down;
constexpr pc::Key left_key = pc::keys::left;
constexpr pc::Key right_key = pc::keys::right;
constexpr pc::Key page_up_key = pc::keys::page_up;
constexpr pc::Key page_down_key = pc::keys::page_down;
constexpr pc::Key ctrl_t_key = pc::keys::ctrl_t;
constexpr pc::Key ctrl_e_key = pc::keys::ctrl_e;

// ---- the work directory -----------------------------------------------------------

// Makes a fresh directory, copies the build's drive C: into it and points
// TAV_DRIVE_C there; gives the directory. Called once per process.
const std::string& prepare_work_directory();
const std::string& work_directory();

}  // namespace bench
