// The C streams of the DOS programs over DOS file handles. A stream is
// unbuffered: each fread and fwrite is one DOS call (setvbuf is accepted
// and changes nothing), so a stream never holds bytes the file does not.
#pragma once

#include <cstdint>
#include <cstdio>

namespace dos {

// A stream over an open handle; nullptr (with the handle closed) when every
// stream is in use.
std::FILE* stream_of_handle(std::uint16_t handle);
std::uint16_t handle_of_stream(std::FILE* stream);
// Closes every stream still open (the end of the process).
void close_all_streams();

}  // namespace dos
