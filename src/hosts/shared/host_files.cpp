// The host machine's file services, hooked into the emulated PC. The
// document's file is noted at the system's first wait for a key (it has
// been loaded, or found missing, by then), and a save that had to go to
// the conflict copy is said on the status row at the next wait.
#include "hosts/shared/host_files.h"

#include <array>

#include "control/startup.h"
#include "hosts/shared/file_replacement.h"
#include "hosts/shared/save_target.h"
#include "hosts/shared/user_data.h"
#include "platform/dos_files.h"
#include "platform/host_link.h"
#include "screen/row_drawing.h"

namespace hosts {

namespace {

pc::HostLink chained;  // the host's own hooks
bool noted = false;    // the document's file has been noted

void wait_after_noting() {
    if (!noted) {
        noted = true;
        note_document_file();
    }
    if (document_saved_to_conflict()) tav::draw_status(conflict_saved_line().c_str());
    chained.wait_for_key();
}

}  // namespace

void note_document_file() {
    std::array<char, pc::host_path_size> path{};
    if (pc::translate_path(tav::document_path.data(), path.data(), path.size(), true))
        note_document_target(path.data());
}

void attach_host_files() {
    chained = pc::host();
    noted = false;
    pc::HostLink link = chained;
    if (chained.wait_for_key) link.wait_for_key = wait_after_noting;
    link.begin_replacement = begin_pc_replacement;
    link.finish_replacement = finish_pc_replacement;
    link.abandon_replacement = abandon_pc_replacement;
    link.installed_drive_c = installed_drive_c;
    pc::attach_host(link);
}

}  // namespace hosts
