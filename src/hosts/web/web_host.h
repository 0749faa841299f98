// The web page's host: the system built to WebAssembly shows its screen on
// the page's canvas and takes keys from the page's keyboard events. The
// page's own scripts (web/program.js and beside it, through page_link.h) do the rest: storage,
// downloads, drafts, the state attributes.
#pragma once

namespace hosts {

void attach_web_host();
// The system's key loop has ended: the user quit, and unsaved text was
// asked about (saved or declined), so the page keeps no draft of it.
void web_editor_quit();

}  // namespace hosts
