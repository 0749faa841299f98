// How the emulated PC reaches the host that shows it. A host attaches its
// hooks before the system starts; the system's code never sees them.
#pragma once

#include <cstdint>

#include "platform/recovery.h"

namespace pc {

// Where the text of a failed save is kept besides the editor's memory.
enum class UnsavedText {
    nowhere,      // the host keeps no copies
    copy_kept,    // the recovery copy holds it
    copy_failed,  // the recovery copy could not be written
};

struct HostLink {
    // The system waits for a key and the type-ahead buffer is empty: put at
    // least one key into it (push_key), or end the process.
    void (*wait_for_key)() = nullptr;
    // The video mode changed: true when mode 6 was set, false when the
    // start-up mode was restored.
    void (*video_mode_changed)(bool graphics) = nullptr;
    // The process is about to end with this status (terminal restore and
    // the like). Open streams are flushed after this by the process end.
    void (*process_ending)(int status) = nullptr;
    // A file was replaced whole by finish_replacement (a save went through):
    // its host path, as the replacement named it.
    void (*file_replaced)(const char* host_path) = nullptr;
    // The system wrote the clipboard (a line copied or cut): its text,
    // `size` bytes of Shift-JIS with CR LF, for the host's desktop.
    void (*clipboard_written)(const std::uint8_t* text, std::uint32_t size) = nullptr;
    // A recovery copy of the document was found at the start, before the
    // editor's screen is shown: what does the user want done with it?
    // nullptr: the copy is kept and the file opened.
    RecoveryChoice (*ask_recovery)(const RecoveryQuestion& question) = nullptr;
    // A save failed and the editor goes on with its text unsaved: keep it
    // where the host can (its recovery copy) and say what became of it.
    // nullptr: the host keeps it nowhere.
    UnsavedText (*save_failed)() = nullptr;
};

void attach_host(const HostLink& link);
const HostLink& host();

// Ends the process as DOS does: the host is told, then every open stream is
// flushed and closed and the process exits with `status` (0-255). Tests
// that run the system in-process replace the final exit with their own
// handler, which must not return.
[[noreturn]] void end_process(int status);
// The system could not save its text: has the host keep it (save_failed).
UnsavedText keep_unsaved_text();
using ExitHandler = void (*)(int status);
void set_exit_handler(ExitHandler handler);  // nullptr restores std::exit

}  // namespace pc
