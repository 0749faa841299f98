// The system's layers and the emulated PC as a program of their own, with
// no host, no recovery copies and none of the host machine's files: it
// links only when no layer reaches outside them, and it starts as the
// program does (the font loaded, the dictionary opened), ending with the
// usage line when no file is named.
#include "control/startup.h"

int main(int argc, char** argv) {
    return tav::tav_main(argc, argv);
}
