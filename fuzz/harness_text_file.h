// One fuzz case of tav-edit's reading of a host text file: the first byte
// picks what the environment asks for, the rest is the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"

namespace fuzz {

extern unsigned long long files_taken;  // inputs the conversion took in

// The broken check, or "" when every check held.
std::string run_text_file_case(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
