// scaffolding: replaced by the real implementation
#include "hosts/host_choice.h"
namespace hosts {
void attach_chosen_host() {}
}
