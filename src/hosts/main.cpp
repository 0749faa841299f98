// scaffolding: replaced by the real implementation
#include "control/startup.h"
#include "hosts/host_choice.h"
int main(int argc, char** argv) {
    hosts::attach_chosen_host();
    return tav::tav_main(argc, argv);
}
