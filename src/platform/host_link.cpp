// The hooks by which the emulated PC reaches its host. What the hooks do is
// the hosts' business.
#include "platform/host_link.h"

namespace pc {

static HostLink attached_host;  // hooks of the host in use; none attached at start

void attach_host(const HostLink& link) {
    attached_host = link;
}

const HostLink& host() {
    return attached_host;
}

}  // namespace pc
