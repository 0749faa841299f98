// The 8 x 8 character set on the real PC: always the built-in set, the
// same bytes the emulated PC draws (not the adapter's ROM font), so that
// both screens are alike to the pixel.
#include "platform/charset.h"

namespace pc {

const Charset& active_charset() {
    return builtin_charset;
}

}  // namespace pc
