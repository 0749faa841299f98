// What a terminal too small for the picture shows in its place: the
// request to enlarge it.
#pragma once

namespace hosts {

// Shows the request, through curses.
void show_size_request();
// True when the request was shown since the last time asked: it is to be
// cleared away before the picture comes back.
bool take_size_request_shown();

}  // namespace hosts
