// How the emulated PC reaches the host that shows it and the machine under
// it. A host attaches its hooks before the system starts; the system's code
// never sees them (it ends through platform/process.h).
#pragma once

#include <cstdint>

#include "platform/process.h"

namespace pc {

struct Replacement;

struct HostLink {
    // The system waits for a key and the type-ahead buffer is empty: put at
    // least one key into it (push_key), or end the process.
    void (*wait_for_key)() = nullptr;
    // Each round of such a wait, before wait_for_key: `after_keys` in the
    // first round after keys were read, false when the host came back
    // without a key.
    void (*idle)(bool after_keys) = nullptr;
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
    // A save failed and the editor goes on with its text unsaved: keep it
    // where the host can (its recovery copy) and say what became of it.
    // nullptr: the host keeps it nowhere.
    UnsavedText (*save_failed)() = nullptr;
    // Replacing a host file whole (dos_files.h): the machine's way, which
    // puts the new bytes in place only once they are all written. nullptr:
    // the file is written over directly, as DOS writes it.
    bool (*begin_replacement)(Replacement& replacement) = nullptr;
    bool (*finish_replacement)(Replacement& replacement) = nullptr;
    void (*abandon_replacement)(Replacement& replacement) = nullptr;
    // Drive C: of an installed program, when TAV_DRIVE_C does not name one
    // and the program lies in no build tree; nullptr for a program that is
    // not installed.
    const char* (*installed_drive_c)() = nullptr;
};

void attach_host(const HostLink& link);
const HostLink& host();

}  // namespace pc
