// The program in the web page: the web host, then the system on it. The
// end goes through the platform's end of the process explicitly: after the
// first wait for a key, main runs on a stack that Asyncify rewound, and
// its return would reach no caller that ends the runtime.
#include "control/startup.h"
#include "hosts/shared/host_files.h"
#include "hosts/web/web_host.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    hosts::attach_web_host();
    hosts::attach_host_files();
    int status = tav::tav_main(argc, argv);
    hosts::web_editor_quit();
    pc::end_process(status);
}
