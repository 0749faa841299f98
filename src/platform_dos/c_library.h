// Included before every source of the DOS build: what the DOS programs' C
// library (c_runtime.cpp, streams.cpp) says of itself where the system's
// headers, written for Linux, would say otherwise. Its streams are not
// buffered: a buffer given to setvbuf goes unused, so BUFSIZ is only big
// enough to be a buffer at all.
#pragma once

#include <cstdio>

#undef BUFSIZ
#define BUFSIZ 16
