// The same key sequences in the disk-font build, whose font stream is read
// for every double-byte character drawn.
#include "no_heap_after_startup_test.cpp"
