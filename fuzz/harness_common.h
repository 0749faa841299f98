// What the fuzz harnesses share: a scratch directory for the whole
// process, small files in it, and the dictionary pair made from lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// A directory made once per process (removed at its end), with the
// subdirectory `name` created on demand.
std::string scratch_dir(const std::string& name);

void put_file(const std::string& path, const std::string& bytes);
std::string get_file(const std::string& path);  // empty when missing
long file_size(const std::string& path);        // -1 when missing

// JISYO.IDX and JISYO.DIC for these lines (Shift-JIS, without LF): grouped
// by their first two bytes, sorted within a group, closed by a record at
// the end of the file.
void make_dictionary_pair(std::vector<std::string> lines, std::string& index,
                          std::string& dictionary);

// Empty when `after` is `before` with bytes moved only inside its lines:
// the same length, LFs in the same places, each line the same bytes.
std::string lines_only_reordered(const std::string& before, const std::string& after);

}  // namespace fuzz
