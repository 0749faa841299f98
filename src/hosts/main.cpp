// The program: attach the host that shows the emulated PC, then run the
// system on it.
#include "control/startup.h"
#include "hosts/host_choice.h"

int main(int argc, char** argv) {
    hosts::attach_chosen_host();
    return tav::tav_main(argc, argv);
}
