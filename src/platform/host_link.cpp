// scaffolding: replaced by the real implementation
#include "platform/host_link.h"
#include <cstdlib>
namespace pc {
static HostLink attached;
void attach_host(const HostLink& link) { attached = link; }
const HostLink& host() { return attached; }
void end_process(int status) { std::exit(status); }
void set_exit_handler(ExitHandler) {}
}
