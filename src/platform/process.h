// The process's life as the system sees it: its end, as DOS ends a program
// (interrupt 0x21 function 0x4C), and a text it could not save, which the
// machine may keep elsewhere.
#pragma once

namespace pc {

// Ends the process with `status` (0-255): the host is told, then every open
// stream is flushed and closed and the process exits. Tests that run the
// system in-process replace the final exit with their own handler, which
// must not return.
[[noreturn]] void end_process(int status);
using ExitHandler = void (*)(int status);
void set_exit_handler(ExitHandler handler);  // nullptr restores std::exit

// Where the text of a failed save is kept besides the editor's memory.
enum class UnsavedText {
    nowhere,      // the host keeps no copies
    copy_kept,    // the recovery copy holds it
    copy_failed,  // the recovery copy could not be written
};
// The system could not save its text: has the host keep it
// (HostLink::save_failed).
UnsavedText keep_unsaved_text();

}  // namespace pc
