// The program: attach the host that shows the emulated PC, then run the
// system on it.
#include <array>

#include "control/startup.h"
#include "hosts/host_choice.h"
#include "hosts/shared/file_replacement.h"
#include "hosts/shared/recovery_offer.h"
#include "platform/dos_files.h"

#if defined(__SANITIZE_ADDRESS__)
// In sanitizer builds: the window host's libraries keep allocations of their
// own to the end of the process (D-Bus, which SDL starts), which the leak
// check would report as the program's. Nothing of the editor's is listed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv) {
    hosts::attach_chosen_host();
    hosts::attach_recovery();
    // What a run killed in the middle of saving this document left.
    std::array<char, pc::host_path_size> document{};
    if (argc >= 2 && pc::translate_path(argv[1], document.data(), document.size(), true))
        hosts::clear_unfinished_saves(document.data());
    int status = tav::tav_main(argc, argv);
    hosts::recovery_ended_normally();
    return status;
}
