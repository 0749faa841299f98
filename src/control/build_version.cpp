// scaffolding: replaced by the real implementation
#include "control/key_loop.h"
namespace tav {
const char* const version_line = "";
}
