// A tav-edit session. The parent reads the user's file, refuses what could
// not come back unchanged, makes the scratch directory with the Shift-JIS
// copy and forks; the child runs the editor on the copy with the chosen
// host and carries every save back (write_back.cpp); the parent waits and
// removes the scratch directory, also when the child was ended by a signal
// (signals sent to the parent are passed on to the child first). The child
// ends when the parent dies (as on SIGHUP: its copy written, the terminal
// given back), and when either stops, both do.
#include "tav_edit/edit_session.h"

#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "control/startup.h"
#include "hosts/host_choice.h"
#include "hosts/shared/file_replacement.h"
#include "hosts/shared/recovery_copies.h"
#include "hosts/shared/recovery_offer.h"
#include "hosts/shared/text_encoding.h"
#include "hosts/shared/text_lines.h"
#include "platform/console.h"
#include "platform/host_link.h"
#include "screen/row_drawing.h"
#include "tav_edit/original_file.h"
#include "tav_edit/recovery_form.h"
#include "tav_edit/scratch_copy.h"
#include "tav_edit/start_position.h"
#include "tav_edit/write_back.h"
#include "text/sjis_codes.h"
#include "text/text_buffer.h"

namespace tav_edit {

namespace {

constexpr int refused_status = 1;
constexpr int usage_status = 2;

constexpr std::array<int, 5> passed_on_signals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGTSTP};

// ---- the child: the editor on the copy ------------------------------------------

pc::HostLink chosen_host;       // the hooks of the host the child runs
std::string shown_name;         // the user's file name, Shift-JIS, for the status row
bool announced = false;         // the opening announcement carries the user's name
bool outcome_reported = false;  // report_outcome has run
StartPosition start_position;   // where the cursor goes before the first key

// Columns (8 pixels) of a Shift-JIS string.
std::size_t columns_of(const std::string& sjis) {
    return sjis.size();  // a double-byte character is two bytes and two columns
}

// `name` cut to `most` columns, keeping its end (where the extension is).
std::string fitted(const std::string& name, std::size_t most) {
    if (columns_of(name) <= most) return name;
    std::size_t i = 0;
    while (i < name.size() && columns_of(name) - i > most - 2) {
        i += tav::is_lead_byte(static_cast<std::uint8_t>(name[i])) ? 2u : 1u;
    }
    return "\x81\x63" + name.substr(i);  // …
}

// The editor announced the copy's 8.3 name; the user knows the file by its
// own. "【name】を開きました" or "【name】新規ファイルです", as the editor
// words it.
void announce_users_name() {
    constexpr std::size_t status_columns = 78;
    bool existed = write_back.on_disk;
    std::string ending =
        hosts::shown_in_shift_jis(existed ? "】を開きました" : "】新規ファイルです");
    std::string line = hosts::shown_in_shift_jis("【") +
                       fitted(shown_name, status_columns - 2 - columns_of(ending)) + ending;
    tav::draw_status(line.c_str());
}

void before_each_wait() {
    if (!announced) {
        announced = true;
        move_to_start_position(start_position);
        announce_users_name();
    }
    if (write_back.news) {
        write_back.news = false;
        std::string line = outcome_line();
        if (!line.empty()) tav::draw_status(line.c_str());
    }
    // A save that did not reach the file leaves the text unsaved, so that
    // quitting asks again.
    if (write_back.last == SaveOutcome::not_written) tav::mark_unsaved();
    chosen_host.wait_for_key();
}

void on_file_replaced(const char* host_path) {
    if (chosen_host.file_replaced) chosen_host.file_replaced(host_path);
    if (std::strcmp(host_path, write_back.copy_name.c_str()) == 0) carry_save_out();
}

void report_once(int& status) {
    if (outcome_reported) return;
    outcome_reported = true;
    report_outcome(status);
}

void on_process_ending(int status) {
    if (chosen_host.process_ending) chosen_host.process_ending(status);
    report_once(status);
}

[[noreturn]] void run_editor() {
    if (chdir(write_back.scratch.c_str()) != 0) {
        pc::error_printf("tav-edit: cannot enter %s\n", write_back.scratch.c_str());
        std::exit(refused_status);
    }
    hosts::attach_chosen_host();
    chosen_host = pc::host();
    pc::HostLink link = chosen_host;
    if (link.wait_for_key) link.wait_for_key = before_each_wait;
    link.process_ending = on_process_ending;
    link.file_replaced = on_file_replaced;
    pc::attach_host(link);
    // The recovery copy is the user's file's: keyed by its path, in its form.
    prepare_recovery_form(write_back.form);
    hosts::RecoveryForm form;
    form.encode = encode_for_recovery;
    form.decode = decode_recovered;
    hosts::attach_recovery(write_back.path.c_str(), form);
    std::array<char, 16> program{"tav-edit"};
    std::array<char, 16> argument{};
    std::snprintf(argument.data(), argument.size(), "%s", write_back.copy_name.c_str());
    std::array<char*, 3> argv = {program.data(), argument.data(), nullptr};
    int status = tav::tav_main(2, argv.data());
    // A last save that did not reach the user's file leaves the text in
    // the copy; otherwise the copy goes as tav's does.
    if (write_back.last == SaveOutcome::not_written)
        hosts::save_recovery_copy();
    else
        hosts::recovery_ended_normally();
    report_once(status);
    std::exit(status);
}

// ---- the parent: preparing and cleaning up -----------------------------------------

volatile sig_atomic_t child_pid = 0;

void pass_signal_on(int sig) {
    if (child_pid > 0) kill(static_cast<pid_t>(child_pid), sig);
}

bool parse_choice(hosts::FormChoice& choice) {
    const char* encoding = std::getenv("TAV_ENCODING");
    if (encoding != nullptr && *encoding != '\0') {
        choice.encoding_given = true;
        if (strcasecmp(encoding, "utf-8") == 0 || strcasecmp(encoding, "utf8") == 0) {
            choice.encoding = hosts::Encoding::utf8;
        } else if (strcasecmp(encoding, "shift_jis") == 0 ||
                   strcasecmp(encoding, "shift-jis") == 0 || strcasecmp(encoding, "sjis") == 0) {
            choice.encoding = hosts::Encoding::shift_jis;
        } else {
            pc::error_printf("tav-edit: TAV_ENCODING is \"%s\": utf-8 or shift_jis\n", encoding);
            return false;
        }
    }
    const char* line_ends = std::getenv("TAV_LINE_ENDS");
    if (line_ends != nullptr && *line_ends != '\0') {
        choice.line_ends_given = true;
        if (strcasecmp(line_ends, "lf") == 0) {
            choice.line_ends = hosts::LineEnds::lf;
        } else if (strcasecmp(line_ends, "crlf") == 0) {
            choice.line_ends = hosts::LineEnds::crlf;
        } else {
            pc::error_printf("tav-edit: TAV_LINE_ENDS is \"%s\": lf or crlf\n", line_ends);
            return false;
        }
    }
    return true;
}

std::string current_directory() {
    std::array<char, 4096> cwd{};
    if (getcwd(cwd.data(), cwd.size()) == nullptr) return "";
    return cwd.data();
}

// The child runs in the scratch directory: paths the environment gives
// relative to where tav-edit was started are made absolute first.
void make_environment_paths_absolute(const std::string& cwd) {
    std::array<std::string, 29> names = {"TAV_KEYS", "TAV_SCREEN", "TAV_CHARSET"};
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        names[static_cast<std::size_t>(3 + letter - 'A')] = std::string("TAV_DRIVE_") + letter;
    for (const std::string& name : names) {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr || *value == '\0' || *value == '/') continue;
        std::string absolute = cwd + "/" + value;
        setenv(name.c_str(), absolute.c_str(), 1);
    }
}

[[noreturn]] void refuse(const char* path, const std::string& reason) {
    pc::error_printf("tav-edit: %s: %s; the file was not opened\n", path, reason.c_str());
    std::exit(refused_status);
}

// Reads and converts the file into `edited`, filling in write_back.
void take_file_in(const char* path, std::string& edited) {
    hosts::FormChoice choice;
    if (!parse_choice(choice)) std::exit(usage_status);
    std::string cwd = current_directory();
    if (path[0] != '/' && cwd.empty()) refuse(path, "the current directory cannot be found");
    write_back.path = path[0] == '/' ? std::string(path) : cwd + "/" + path;

    std::string bytes;
    std::string reason;
    // The file the saves write is the one read now (noted just before, so
    // that a file put in its place meanwhile is not taken for it).
    write_back.target = hosts::note_save_target(write_back.path.c_str());
    hosts::clear_unfinished_saves(write_back.path.c_str());
    switch (read_original(write_back.path, hosts::largest_file, bytes, reason)) {
        case ReadResult::refused:
            refuse(path, reason);
        case ReadResult::too_large:
            refuse(path, hosts::too_large_reason());
        case ReadResult::missing:
            // Also in directories still to be made (a note in a folder of
            // its own): the first save makes them (write_back.cpp).
            write_back.on_disk = false;
            write_back.form = hosts::form_for_new_text(choice);
            break;
        case ReadResult::read:
            write_back.on_disk = true;
            write_back.last_seen = bytes;
            if (bytes.empty())
                write_back.form = hosts::form_for_new_text(choice);
            else if (!hosts::convert_in(bytes, choice, write_back.form, edited, reason) ||
                     !hosts::fits_line_table(edited, reason))
                refuse(path, reason);
            break;
    }
    make_environment_paths_absolute(cwd);
}

// The editor stopped (SIGTSTP: it gave the terminal back first). Its job
// stops with it, so that the shell takes the terminal again: every process
// of it when it is the terminal's foreground (a program that started
// tav-edit and waits for it, as git does), else tav-edit alone. When it
// goes on, the editor does too.
void stop_with_the_editor(pid_t editor) {
    bool in_front = false;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        in_front = in_front || (isatty(fd) && tcgetpgrp(fd) == getpgrp());
    if (in_front)
        kill(0, SIGSTOP);
    else
        raise(SIGSTOP);
    kill(editor, SIGCONT);
}

}  // namespace

int edit_file(const char* path, const StartPosition& start) {
    start_position = start;
    std::string edited;
    take_file_in(path, edited);
    std::string base = write_back.path.substr(write_back.path.rfind('/') + 1);
    shown_name = hosts::shown_in_shift_jis(base);

    std::string reason;
    if (!make_scratch_directory(write_back.scratch, reason)) refuse(path, reason);
    write_back.copy_name = dos_name_for(base);
    // An empty file is no file to the editor: it starts a new document on
    // the name, which the first save creates.
    if (!edited.empty() && !write_new_file(copy_path(), edited)) {
        remove_scratch_directory(write_back.scratch);
        refuse(path, "the scratch copy cannot be written in " + write_back.scratch);
    }

    // Signals wait until the child's pid is known, so none is lost between
    // the fork and the handlers.
    sigset_t passed_on;
    sigset_t before;
    sigemptyset(&passed_on);
    for (int sig : passed_on_signals) sigaddset(&passed_on, sig);
    sigprocmask(SIG_BLOCK, &passed_on, &before);
    std::fflush(nullptr);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        remove_scratch_directory(write_back.scratch);
        refuse(path, std::string("the editor cannot be started: ") + std::strerror(errno));
    }
    if (pid == 0) {
        // Not left running on the terminal when tav-edit is gone: a SIGHUP
        // then, as when the terminal goes (also when it went before this).
        prctl(PR_SET_PDEATHSIG, SIGHUP);
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (getppid() != parent) raise(SIGHUP);
        run_editor();
    }
    child_pid = pid;
    for (int sig : passed_on_signals) {
        struct sigaction action {};
        action.sa_handler = pass_signal_on;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);

    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (!WIFSTOPPED(status)) break;
        stop_with_the_editor(pid);
    }
    struct stat marker;
    std::string marker_path = write_back.scratch + "/" + unsaved_marker;
    if (stat(marker_path.c_str(), &marker) == 0) {
        pc::error_printf(
            "tav-edit: the edited text that was not saved is kept in %s "
            "(Shift-JIS, CR LF)\n",
            copy_path().c_str());
    } else {
        remove_scratch_directory(write_back.scratch);
    }
    if (WIFSIGNALED(status)) {
        // Ends as the child ended, so that the caller sees the same signal.
        int sig = WTERMSIG(status);
        signal(sig, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, sig);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(sig);
        return 128 + sig;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace tav_edit
