// The one thing besides the font store that tells the two builds apart:
// the help screen's version line.
#include "control/key_loop.h"

namespace tav {

#if TAV_RAM_FONT
const char* const version_line =
    "================================ Ver.1.10  RAM ================================";
#else
const char* const version_line =
    "================================== Ver.1.10 ===================================";
#endif

}  // namespace tav
