// Recovery copies: while the document has unsaved changes, the bytes a save
// would write are kept outside the document, in
// $XDG_STATE_HOME/tav/recovery/ (~/.local/state/tav/recovery/ when it is
// unset; the directory 0700, the copies 0600), one file for each absolute
// host path. A copy is written within a second of a change while the
// system waits for a key, at once when the process ends with the text
// unsaved (a signal, a lost terminal, a failed save, a crash), and removed
// when the text is saved or the user declines to save it. The system knows
// nothing of it: the program registers where its text is, and the hosts
// offer a copy back at the next start (recovery_offer.h).
//
// A copy is a short header and the text:
//   TAV recovery copy\n
//   path: /home/user/MEMO.TXT\n
//   length: 1234\n
//   checksum: 0123456789abcdef\n       (FNV-1a, 64 bits, of the text)
//   \n
//   <length bytes of text>
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "hosts/shared/text_encoding.h"
#include "platform/dos_files.h"

namespace hosts {

// The text a copy is made of, as the program registers it.
struct RecoveryText {
    std::uint8_t* const* buffer = nullptr;    // where the pointer to the document's bytes is
    const std::uint16_t* length = nullptr;    // bytes in use, the end marker (CR LF) included
    const std::uint16_t* modified = nullptr;  // 1 while the text has unsaved changes
    // The bytes a save writes for the document's `n` bytes, into `out` of
    // `size` bytes; gives their count. Called from signal handlers too:
    // async-signal-safe, no allocation. nullptr: the bytes as they stand.
    std::size_t (*encode)(const std::uint8_t* text, std::size_t n, std::uint8_t* out,
                          std::size_t size) = nullptr;
};

enum class CopyState {
    none,     // no copy of this document
    whole,    // a copy whose header and checksum hold
    damaged,  // a file where the copy should be that is not a whole copy
    in_use,   // the copy of another editor that is editing the document now
};

struct RecoveryCopy {
    CopyState state = CopyState::none;
    const char* path = "";               // the copy's file
    const char* document = "";           // the document's absolute host path
    const std::uint8_t* text = nullptr;  // whole: the copy's text
    std::size_t length = 0;              // whole: its bytes
    std::time_t written = 0;             // when the copy was last written
    const char* problem = "";            // damaged: what is wrong with it
    long editor = 0;                     // in_use: that editor's process id
};

// What the user chose for a copy found at the start.
enum class RecoveryChoice {
    recover,  // open the copy's text as the document, unsaved
    discard,  // delete the copy and open the file
    keep,     // open the file as it is and keep the copy
    quit,     // end at once with status 0, changing nothing
};

// A copy found at the start, as a host puts it to the user. For a damaged
// copy the host only tells (its answer counts only when it is quit).
struct RecoveryQuestion {
    const RecoveryCopy* copy = nullptr;
    const char* first_lines = "";  // UTF-8: the copy's first lines, each ended by "\n"
    std::size_t lines = 0;         // lines of the copy's text
    bool file_exists = false;      // the document's file is there
    std::size_t file_length = 0;   // its bytes
};

// The directory for copies, made when missing; false when it cannot be
// used, which is said once on standard error (editing goes on without
// copies). Called once at start-up, before the screen is taken.
bool open_recovery_directory();

// Copies of the document at `host_path` (made absolute here) of `text`:
// prepares every name and the header, takes the copy for this editor (a
// lock held to the end of the process, on "NAME.lock", which names its
// process id) and catches the signals that end the process so that the
// copy is written first. False when there is no directory for copies, and
// when another editor holds the document's copy (copy_in_use tells which):
// this one then keeps no copy and never touches that one.
bool start_recovery(const char* host_path, const RecoveryText& text);
// The copy another editor holds, as start_recovery found it (state
// in_use), or state none.
const RecoveryCopy& copy_in_use();

// The document's copy as it is on the disk now (read whole and checked).
const RecoveryCopy& find_recovery_copy();
// Deletes the copy.
void remove_recovery_copy();
// Moves a damaged copy out of the way of new ones ("NAME.damaged-TIME"),
// untouched; gives the path it is kept at. When it cannot be moved, no
// copies are written for this document.
const char* set_damaged_copy_aside();
// The copy found is kept as it is: this session's first copy moves it to
// "NAME.kept-TIME" first (said at the end) instead of writing over it.
void keep_found_copy_apart();
// The copy's text has become the document's: the copy stands for it.
void adopt_recovery_copy();

// At every wait for a key; `after_keys` when keys were taken since the
// last call, else the host came back without a key. Writes the copy when
// one is due (at most once a second), and only in the second case.
void keep_recovery_copy(bool after_keys);
// Milliseconds until a copy is due, -1 when none is: how long a host may
// wait for input before it comes back without a key. At 0 a host comes
// back as soon as no key is waiting.
int recovery_wait_ms();
// Writes the copy now when the text is unsaved (the process is ending).
void write_recovery_copy_now();
// Writes the copy now whatever the unsaved flag says (a save that did not
// reach the user's file); true when the copy holds the text.
bool save_recovery_copy();
// A save replaced the file at `host_path`: the copy goes when that is the
// document.
void recovery_file_replaced(const char* host_path);
// The editor ended by the user's choice: with the text unsaved (declined)
// the copy goes; a late failure to write copies is said now.
void end_recovery();
// The process is ending: its lock on the copy goes (the copy, if any,
// stays for the next start).
void release_copy();
// A failure to keep copies that has not been said yet, said now (once the
// terminal shows text again).
void say_recovery_problem();
// Forgets the document and the directory and gives the signals back
// (tests).
void stop_recovery();

}  // namespace hosts
