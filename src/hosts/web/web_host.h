// The web page's host: the system built to WebAssembly shows its screen on
// the page's canvas and takes keys from the page's keyboard events. The
// page's own script (web/page.js) does the rest: storage, downloads, the
// state attributes.
#pragma once

namespace hosts {

void attach_web_host();

}  // namespace hosts
