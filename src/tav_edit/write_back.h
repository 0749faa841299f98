// Carrying each save of the editor's copy back to the user's file: in the
// file's own form, atomically, and never over changes someone else made
// since the file was read, nor into a file that took its place (those saves
// go to PATH.tav-conflict).
#pragma once

#include <string>

#include "hosts/shared/save_target.h"
#include "hosts/shared/text_encoding.h"

namespace tav_edit {

enum class SaveOutcome {
    none,         // nothing saved yet
    written,      // the file holds the editor's text
    conflict,     // the file was changed by someone else; the text went to the conflict file
    not_written,  // the text is only in the copy; `problem` says why
};

struct WriteBack {
    std::string path;          // the user's file, absolute, links not resolved
    hosts::FileForm form;      // how it is written
    bool on_disk = false;      // a file was there when last read or written
    std::string last_seen;     // its bytes then
    hosts::SaveTarget target;  // the file the path named then
    std::string scratch;       // the scratch directory, absolute
    std::string copy_name;     // the editor's copy in it (8.3)
    SaveOutcome last = SaveOutcome::none;
    std::string problem;  // why the last save was not written
    bool news = false;    // an outcome the status row has not shown yet
};
extern WriteBack write_back;

// Name of the file in the scratch directory whose presence says that the
// copy holds text the user's file does not.
constexpr const char* unsaved_marker = "UNSAVED";

std::string copy_path();

// The editor has just saved its copy: convert it and write it out.
void carry_save_out();

// The status-row line (Shift-JIS) for the last outcome, empty for none.
std::string outcome_line();

// Lines on standard error for the end of the session; an exit status of
// 0 becomes 3 after a conflict, 4 when the last save was not written.
void report_outcome(int& status);

}  // namespace tav_edit
