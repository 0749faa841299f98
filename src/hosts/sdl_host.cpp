// scaffolding: replaced by the real implementation
#include "hosts/sdl_host.h"
namespace hosts {
bool attach_sdl_host() { return false; }
}
