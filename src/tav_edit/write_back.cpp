// The save hook of tav-edit. After the editor has replaced its copy, the
// copy is converted to the file's form; the file is read again and, when it
// still holds what this session last saw, replaced through the hosts'
// safe replacement (temporary file, fsync, rename; permissions and a link's
// target kept). Otherwise the text goes to PATH.tav-conflict, never over
// the other writer's changes.
#include "tav_edit/write_back.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/shared/file_replacement.h"
#include "platform/console.h"
#include "tav_edit/original_file.h"
#include "tav_edit/scratch_copy.h"

namespace tav_edit {

WriteBack write_back;

namespace {

std::string conflict_path() {
    return hosts::conflict_path_of(write_back.path);
}

// Writes the save: to the user's file while it is the one this session
// read and last saw, else (and when `to_conflict` says so already) to the
// conflict copy beside it.
bool write_save(const std::string& bytes, bool& to_conflict, std::string& problem) {
    errno = 0;
    hosts::FileReplacement replacement;
    bool ok =
        hosts::begin_save(write_back.path.c_str(), write_back.target, replacement, to_conflict);
    const std::string path = to_conflict ? conflict_path() : write_back.path;
    if (ok && std::fwrite(bytes.data(), 1, bytes.size(), replacement.file) != bytes.size()) {
        hosts::abandon_file_replacement(replacement);
        ok = false;
    }
    ok = ok && hosts::finish_file_replacement(replacement);
    if (!ok) {
        problem = path + " cannot be written";
        if (errno != 0) problem += std::string(": ") + std::strerror(errno);
    }
    return ok;
}

// True when the file is no longer what this session last saw of it.
bool changed_on_disk() {
    std::string now;
    std::string reason;
    ReadResult result = read_original(write_back.path, write_back.last_seen.size(), now, reason);
    if (!write_back.on_disk) return result != ReadResult::missing;
    return result != ReadResult::read || now != write_back.last_seen;
}

void set_outcome(SaveOutcome outcome, const std::string& problem) {
    write_back.last = outcome;
    write_back.problem = problem;
    write_back.news = outcome != SaveOutcome::written;
    std::string marker = write_back.scratch + "/" + unsaved_marker;
    if (outcome == SaveOutcome::not_written)
        write_new_file(marker, write_back.path + "\n");
    else
        unlink(marker.c_str());
}

}  // namespace

std::string copy_path() {
    return write_back.scratch + "/" + write_back.copy_name;
}

void carry_save_out() {
    std::string edited;
    if (!read_whole_file(copy_path(), edited)) {
        set_outcome(SaveOutcome::not_written, "the editor's copy cannot be read");
        return;
    }
    std::string bytes;
    std::string problem;
    if (!hosts::convert_out(edited, write_back.form, bytes, problem)) {
        set_outcome(SaveOutcome::not_written, problem);
        return;
    }
    // A new file's missing directories are made by its first save, not
    // before: an editor left without saving leaves nothing behind.
    if (!write_back.on_disk && !directory_exists_for(write_back.path) &&
        !make_directories_for(write_back.path, problem)) {
        set_outcome(SaveOutcome::not_written, problem);
        return;
    }
    // A link named PATH.tav-conflict is replaced, not followed: the text
    // never lands in a file someone else pointed it at.
    bool to_conflict = changed_on_disk();
    if (!write_save(bytes, to_conflict, problem)) {
        set_outcome(SaveOutcome::not_written, problem);
        return;
    }
    if (to_conflict) {
        set_outcome(SaveOutcome::conflict, "");
        return;
    }
    write_back.on_disk = true;
    write_back.last_seen = bytes;
    write_back.target = hosts::note_save_target(write_back.path.c_str());
    set_outcome(SaveOutcome::written, "");
}

std::string outcome_line() {
    switch (write_back.last) {
        case SaveOutcome::conflict:
            return hosts::conflict_saved_line();
        case SaveOutcome::not_written:
            return hosts::shown_in_shift_jis("ファイルに書けません：テキストは保存されていません");
        default:
            return "";
    }
}

void report_outcome(int& status) {
    if (write_back.last == SaveOutcome::conflict) {
        pc::error_printf(
            "tav-edit: %s was changed by someone else after it was opened; it was left "
            "as it is and the edited text was saved to %s\n",
            write_back.path.c_str(), conflict_path().c_str());
        if (status == 0) status = 3;
    } else if (write_back.last == SaveOutcome::not_written) {
        pc::error_printf("tav-edit: the last save was not written: %s\n",
                         write_back.problem.c_str());
        if (status == 0) status = 4;
    }
}

}  // namespace tav_edit
