// The host machine's file services, hooked into the emulated PC.
#include "hosts/shared/host_files.h"

#include "hosts/shared/file_replacement.h"
#include "hosts/shared/user_data.h"
#include "platform/host_link.h"

namespace hosts {

void attach_host_files() {
    pc::HostLink link = pc::host();
    link.begin_replacement = begin_pc_replacement;
    link.finish_replacement = finish_pc_replacement;
    link.abandon_replacement = abandon_pc_replacement;
    link.installed_drive_c = installed_drive_c;
    pc::attach_host(link);
}

}  // namespace hosts
