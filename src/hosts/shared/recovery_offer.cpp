// Recovery copies for the system's document: the text registered with the
// copies, and the copy found at the start offered through the host's
// question (ask_recovery_with). The copies themselves are
// recovery_copies.h's; how a host asks is its own.
#include "hosts/shared/recovery_offer.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "control/document_file.h"
#include "control/startup.h"
#include "hosts/shared/jis_unicode.h"
#include "hosts/shared/text_lines.h"
#include "hosts/shared/typed_chars.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/host_link.h"
#include "screen/text_rows.h"
#include "text/sjis_codes.h"
#include "text/text_buffer.h"

namespace hosts {

namespace {

// The editor's Shift-JIS text as UTF-8 for a person to read: ASCII, the
// half-width katakana and JIS X 0208; '?' for the rest, CR LF as "\n".
std::string readable_text(const std::uint8_t* sjis, std::size_t n);

constexpr std::size_t shown_lines = 3;     // lines of the copy's text a question shows
constexpr std::size_t shown_columns = 60;  // characters of each, at most

pc::HostLink chained;                             // the host's own hooks
std::array<char, pc::host_path_size> keyed_on{};  // the document's host path; "" for document_path
RecoveryForm copy_form;                           // how the copy's bytes are the text
RecoveryAsker asker = nullptr;                    // the host's question; nullptr for none
bool offered = false;                             // the first wait has run
bool copies_kept = false;                         // copies of the document are kept
// A save failed since the text was last saved: at the end its copy stays.
bool save_failed_since_saved = false;

// Four bytes hold the longest UTF-8 sequence. encode_utf8 fills the array while the arguments are
// evaluated, and its result is the number of bytes append then takes.
void append_utf8(std::string& out, std::uint32_t c) {
    std::array<char, 4> bytes{};
    out.append(bytes.data(), encode_utf8(c, bytes.data()));
}

// The first shown_columns characters of a UTF-8 line, "..." after a cut.
std::string first_characters(const std::string& line) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls on the
    // first byte of the 61st character and never inside one. A line of exactly 60 characters comes
    // back whole.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
        if (++characters > shown_columns) return line.substr(0, i) + "...";
    }
    return line;
}

// The document's file as it is now; false when there is none.
bool read_document_file(const char* host_path, std::string& bytes) {
    std::FILE* f = pc::dos_open(host_path, "rb");
    if (f == nullptr) return false;
    std::array<char, 4096> block{};
    std::size_t n = 0;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
        bytes.append(block.data(), n);
        if (bytes.size() > largest_file) break;
    }
    std::fclose(f);
    return true;
}

// Puts the editor's text in place of the loaded one, as loading does.
void open_as_document(const std::string& text) {
    tav::install_document(reinterpret_cast<const std::uint8_t*>(text.data()),
                          static_cast<std::uint16_t>(text.size()), true);
    tav::redraw_text(tav::redraw_all);
}

void offer_copy() {
    std::array<char, pc::host_path_size> path{};
    if (keyed_on[0] != '\0')
        std::snprintf(path.data(), path.size(), "%s", keyed_on.data());
    else if (!pc::translate_path(tav::document_path.data(), path.data(), path.size(), true))
        return;
    RecoveryText text;
    text.buffer = &tav::TextBuffer;
    text.length = &tav::text_length;
    text.modified = &tav::modified;
    text.encode = copy_form.encode;
    if (!start_recovery(path.data(), text)) {
        // Another editor is editing the document: the user is told, and may
        // go on (without a copy of this session's) or quit.
        RecoveryCopy copy = copy_in_use();
        if (copy.state != CopyState::in_use) return;
        RecoveryQuestion question;
        question.copy = &copy;
        const RecoveryChoice choice = asker != nullptr
                                          ? asker(question)
                                          : (say_what_became_of(question), RecoveryChoice::keep);
        if (choice == RecoveryChoice::quit) pc::end_process(0);
        return;
    }
    copies_kept = true;

    RecoveryCopy copy = find_recovery_copy();
    if (copy.state == CopyState::none) return;
    std::string edited;
    std::string file;
    RecoveryQuestion question;
    question.copy = &copy;
    std::string problem;
    if (copy.state == CopyState::whole) {
        std::string bytes(reinterpret_cast<const char*>(copy.text), copy.length);
        question.file_exists = read_document_file(copy.document, file);
        question.file_length = file.size();
        // A copy of what the file holds anyway recovers nothing.
        if (question.file_exists ? file == bytes : bytes.empty()) {
            remove_recovery_copy();
            return;
        }
        if (copy_form.decode == nullptr)
            edited = bytes;
        else if (!copy_form.decode(bytes, edited, problem))
            problem = "its text cannot be read back: " + problem;
        if (problem.empty() && edited.size() > tav::text_capacity)
            problem = "its text is larger than the editor holds";
        std::string lines_problem;
        if (problem.empty() && !fits_line_table(edited, lines_problem))
            problem = "its text " + lines_problem;
        if (!problem.empty()) {
            copy.state = CopyState::damaged;
            copy.problem = problem.c_str();
        }
    }
    std::string first_lines;
    if (copy.state == CopyState::whole) {
        std::string readable =
            readable_text(reinterpret_cast<const std::uint8_t*>(edited.data()), edited.size());
        for (std::size_t at = 0; at < readable.size();) {
            std::size_t end = readable.find('\n', at);
            if (end == std::string::npos) end = readable.size();
            if (question.lines < shown_lines)
                first_lines += first_characters(readable.substr(at, end - at)) + "\n";
            ++question.lines;
            at = end + 1;
        }
        question.first_lines = first_lines.c_str();
    }

    // A damaged copy stays as it is, out of the way of this session's.
    if (copy.state == CopyState::damaged) copy.path = set_damaged_copy_aside();
    RecoveryChoice choice = RecoveryChoice::keep;
    if (asker != nullptr) {
        choice = asker(question);
    } else {
        say_what_became_of(question);
    }
    if (choice == RecoveryChoice::quit) pc::end_process(0);
    if (copy.state != CopyState::whole) return;
    if (choice == RecoveryChoice::recover) {
        open_as_document(edited);
        adopt_recovery_copy();
    } else if (choice == RecoveryChoice::discard) {
        remove_recovery_copy();
    } else {
        keep_found_copy_apart();
    }
}

pc::UnsavedText keep_after_failed_save() {
    save_failed_since_saved = true;
    if (!copies_kept) return pc::UnsavedText::nowhere;
    return save_recovery_copy() ? pc::UnsavedText::copy_kept : pc::UnsavedText::copy_failed;
}

void note_file_replaced(const char* host_path) {
    save_failed_since_saved = false;
    if (chained.file_replaced != nullptr) chained.file_replaced(host_path);
}

// The name the end of the run gives the document by.
std::string document_name() {
    if (keyed_on[0] != '\0') return keyed_on.data();
    return tav::document_path.data();
}

void wait_after_offer() {
    if (!offered) {
        // Set before the offer, so that a wait for a key made during it goes straight to the
        // host's hook and does not start a second offer.
        offered = true;
        offer_copy();
    }
    chained.wait_for_key();
}

void keep_copy_while_idle(bool after_keys) {
    keep_recovery_copy(after_keys);
    if (chained.idle) chained.idle(after_keys);
}

// The text the user has not saved goes to its copy first; a failure to
// keep copies is said once the host has given the terminal back.
void end_with_copy(int status) {
    write_recovery_copy_now();
    release_copy();
    if (chained.process_ending) chained.process_ending(status);
    say_recovery_problem();
}

}  // namespace

void ask_recovery_with(RecoveryAsker ask) {
    asker = ask;
}

void attach_recovery(const char* document, const RecoveryForm& form) {
    std::snprintf(keyed_on.data(), keyed_on.size(), "%s", document != nullptr ? document : "");
    copy_form = form;
    offered = false;
    copies_kept = false;
    save_failed_since_saved = false;
    chained = pc::host();
    pc::HostLink link = chained;
    link.save_failed = keep_after_failed_save;
    link.file_replaced = note_file_replaced;
    link.idle = keep_copy_while_idle;
    link.process_ending = end_with_copy;
    if (open_recovery_directory() && chained.wait_for_key != nullptr)
        link.wait_for_key = wait_after_offer;
    pc::attach_host(link);
}

void recovery_ended_normally() {
    if (tav::modified == 0) {
        end_recovery();
        return;
    }
    // The user quit without saving the changed text: the last line says
    // where it still is. After a failed save the copy stays for it.
    std::string line = "tav: " + document_name() + " was not saved; ";
    if (copies_kept && save_failed_since_saved && save_recovery_copy()) {
        say_recovery_problem();
        line += std::string("its text is kept in ") + find_recovery_copy().path;
    } else {
        end_recovery();
        line += "the changed text is kept nowhere";
    }
    pc::error_printf("%s\n", line.c_str());
}

namespace {

std::string recovery_copy_description(const RecoveryQuestion& question) {
    const RecoveryCopy& copy = *question.copy;
    std::array<char, 64> when{};
    std::tm local{};
    if (localtime_r(&copy.written, &local) != nullptr)
        std::strftime(when.data(), when.size(), "%Y-%m-%d %H:%M:%S", &local);
    std::string text;
    if (copy.state == CopyState::in_use) {
        return std::string(copy.document) + " is being edited by another editor (process " +
               std::to_string(copy.editor) + "), whose recovery copy is " + copy.path +
               ".\nOpened here too, it keeps no recovery copy of its own and leaves that one "
               "alone.\n";
    }
    if (copy.state != CopyState::whole) {
        text = "The recovery copy of " + std::string(copy.document) + " is damaged (" +
               copy.problem + "). It was not opened and is kept in " + copy.path + ".\n";
        return text;
    }
    text =
        "A recovery copy of " + std::string(copy.document) + " was found.\nWritten " + when.data() +
        ": " + std::to_string(copy.length) + " bytes in " + std::to_string(question.lines) +
        (question.lines == 1 ? " line" : " lines") +
        (question.file_exists ? "; the file has " + std::to_string(question.file_length) + " bytes."
                              : "; there is no file yet.") +
        "\nIt begins:\n";
    std::string lines = question.first_lines;
    for (std::size_t at = 0; at < lines.size();) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        text += "  | " + lines.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return text;
}

}  // namespace

void describe_recovery_copy(const RecoveryQuestion& question, char* text, std::size_t size) {
    // The names in it come from outside: only printable text is shown.
    const std::string description = recovery_copy_description(question);
    pc::printable_text(description.data(), description.size(), text, size, true);
}

void say_what_became_of(const RecoveryQuestion& question) {
    const RecoveryCopy& copy = *question.copy;
    if (copy.state == CopyState::in_use)
        std::fprintf(stderr,
                     "tav: %s is being edited by another editor (process %ld); it was opened "
                     "anyway, without a recovery copy\n",
                     copy.document, copy.editor);
    else if (copy.state == CopyState::damaged)
        pc::error_printf(
            "tav: the recovery copy %s of %s is damaged (%s): it was not opened and is "
            "kept\n",
            copy.path, copy.document, copy.problem);
    else
        pc::error_printf("tav: a recovery copy of %s is kept in %s; the file was opened as it is\n",
                         copy.document, copy.path);
}

namespace {

std::string readable_text(const std::uint8_t* sjis, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = sjis[i];
        if (b == '\r' && i + 1 < n && sjis[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else if (b == '\t' || (b < 0x80 && pc::is_printable_char(b))) {
            out += static_cast<char>(b);
        } else if (b >= 0xA1 && b <= 0xDF) {
            append_utf8(out, 0xFF61u + (b - 0xA1u));
        } else if (tav::is_lead_byte(b) && i + 1 < n) {
            const std::uint16_t jis =
                tav::sjis_to_jis(static_cast<std::uint16_t>((b << 8) | sjis[i + 1]));
            const int row = (jis >> 8) - 0x21;
            const int cell = (jis & 0xFF) - 0x21;
            std::uint32_t u = 0;
            if (row >= 0 && row < 94 && cell >= 0 && cell < 94)
                u = jis_unicode[static_cast<std::size_t>(row * 94 + cell)];
            append_utf8(out, u != 0 ? u : '?');
            ++i;
        } else {
            out += '?';
        }
    }
    return out;
}

}  // namespace

}  // namespace hosts
