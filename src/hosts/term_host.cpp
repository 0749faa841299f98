// scaffolding: replaced by the real implementation
#include "hosts/term_host.h"
namespace hosts {
bool attach_term_host() { return false; }
}
