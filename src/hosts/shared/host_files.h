// What the host's machine gives the emulated PC's files: saves through a
// safe replacement (file_replacement.h) and drive C: of an installed
// program (user_data.h).
#pragma once

namespace hosts {

// After the host is attached, before the system starts.
void attach_host_files();

// Notes the file the document's path names now as the one its saves
// replace (a save finds it still there, or goes to the conflict copy). Done
// at the system's first wait for a key, and again by a host that has moved
// the document onto its own file since (the page, once a recovered draft
// has been read from its scratch directory).
void note_document_file();

}  // namespace hosts
