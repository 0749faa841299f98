// DOS file services on the real PC: the paths go to DOS as they are
// (DOS itself matches names without regard to case), the streams are DOS
// handles (streams.h), and a replacement writes a file beside the old one
// that takes its name when it is whole.
#include "platform/dos_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform_dos/machine.h"
#include "platform_dos/process.h"
#include "platform_dos/streams.h"

namespace pc {

namespace {

constexpr std::uint16_t read_only_attribute = 0x01;
constexpr std::uint16_t directory_attribute = 0x10;
constexpr std::uint16_t device_bit = 0x80;  // IOCTL 4400h: the handle is a device

std::uint16_t near_offset(const void* p) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p));
}

// The attributes of a file or directory (INT 21h 4300h); false when none
// of that name is there.
bool attributes_of(const char* path, std::uint16_t& attributes) {
    dos::Registers r;
    r.ax = 0x4300;
    r.dx = near_offset(path);
    r = dos::dos_call(r);
    attributes = r.cx;
    return !r.carry;
}

bool close_handle(std::uint16_t handle) {
    dos::Registers r;
    r.ax = 0x3E00;
    r.bx = handle;
    return !dos::dos_call(r).carry;
}

// A handle for `path`: created (emptied when it is there) or opened for
// reading, or for reading and writing; only a file, not a device, is kept.
bool open_handle(const char* path, bool create, bool write, std::uint16_t& handle) {
    dos::Registers r;
    if (create) {
        r.ax = 0x3C00;
        r.cx = 0;
    } else {
        r.ax = write ? 0x3D02 : 0x3D00;
    }
    r.dx = near_offset(path);
    r = dos::dos_call(r);
    if (r.carry) return false;
    handle = r.ax;
    dos::Registers ioctl;
    ioctl.ax = 0x4400;
    ioctl.bx = handle;
    ioctl = dos::dos_call(ioctl);
    if (ioctl.carry || (ioctl.dx & device_bit) != 0) {
        close_handle(handle);
        return false;
    }
    return true;
}

bool delete_file(const char* path) {
    dos::Registers r;
    r.ax = 0x4100;
    r.dx = near_offset(path);
    return !dos::dos_call(r).carry;
}

}  // namespace

std::FILE* dos_open(const char* dos_path, const char* mode) {
    const bool create = mode[0] == 'w';
    const bool write = create || std::strchr(mode, '+') != nullptr;
    if (mode[0] != 'r' && !create) return nullptr;
    std::uint16_t handle = 0;
    if (!open_handle(dos_path, create, write, handle)) return nullptr;
    return dos::stream_of_handle(handle);
}

bool dos_exists(const char* dos_path) {
    std::uint16_t attributes = 0;
    return attributes_of(dos_path, attributes);
}

int dos_remove(const char* dos_path) {
    return delete_file(dos_path) ? 0 : -1;
}

const char* program_path() {
    return dos::started_path();
}

void path_on_drive(char* out, std::size_t size, const char* drive, const char* path) {
    std::snprintf(out, size, "%.2s%s", drive, path);
}

// ---- replacing a file -------------------------------------------------------------
// The new contents go to TAV$SAVE.TMP in the file's directory. DOS cannot
// rename over a file, so the old one is deleted once the new one is whole
// on the disk, and the new one renamed in its place at once.

namespace {

void temporary_path_of(const char* path, char* out, std::size_t size) {
    const char* slash = std::strrchr(path, '\\');
    const char* colon = std::strrchr(path, ':');
    const char* after = slash != nullptr ? slash + 1 : colon != nullptr ? colon + 1 : path;
    std::snprintf(out, size, "%.*sTAV$SAVE.TMP", static_cast<int>(after - path), path);
}

}  // namespace

bool begin_replacement(const char* dos_path, Replacement& replacement) {
    replacement = {};
    std::uint16_t attributes = 0;
    if (attributes_of(dos_path, attributes) &&
        (attributes & (read_only_attribute | directory_attribute)) != 0) {
        errno = EACCES;
        return false;
    }
    if (std::strlen(dos_path) + 1 > sizeof replacement.path) return false;
    std::snprintf(replacement.path, sizeof replacement.path, "%s", dos_path);
    char temporary[host_path_size];
    temporary_path_of(dos_path, temporary, sizeof temporary);
    std::uint16_t handle = 0;
    if (!open_handle(temporary, true, true, handle)) return false;
    replacement.file = dos::stream_of_handle(handle);
    return replacement.file != nullptr;
}

bool finish_replacement(Replacement& replacement) {
    char temporary[host_path_size];
    temporary_path_of(replacement.path, temporary, sizeof temporary);
    const std::uint16_t handle = dos::handle_of_stream(replacement.file);
    // Commit (INT 21h 68h, DOS 3.3) puts the file's bytes on the disk.
    dos::Registers commit;
    commit.ax = 0x6800;
    commit.bx = handle;
    commit = dos::dos_call(commit);
    const bool written = !commit.carry && !std::ferror(replacement.file);
    const bool closed = std::fclose(replacement.file) == 0;
    replacement.file = nullptr;
    std::uint16_t attributes = 0;
    const bool had_old_file = attributes_of(replacement.path, attributes);
    if (!written || !closed || (had_old_file && !delete_file(replacement.path))) {
        delete_file(temporary);
        return false;
    }
    dos::Registers rename;
    rename.ax = 0x5600;
    rename.dx = near_offset(temporary);
    rename.es = dos::data_segment();
    rename.di = near_offset(replacement.path);
    return !dos::dos_call(rename).carry;
}

void abandon_replacement(Replacement& replacement) {
    char temporary[host_path_size];
    temporary_path_of(replacement.path, temporary, sizeof temporary);
    if (replacement.file != nullptr) std::fclose(replacement.file);
    replacement.file = nullptr;
    delete_file(temporary);
}

}  // namespace pc
