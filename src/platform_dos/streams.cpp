// The C streams of the DOS programs: fread, fwrite, fseek, ftell, fclose,
// fflush and setvbuf over DOS handles (INT 21h 3Eh, 3Fh, 40h, 42h). The
// definitions are in C linkage under the library's names, so the layers'
// calls through <cstdio> land here.
#include "platform_dos/streams.h"

#include <array>
#include <cerrno>

#include "platform_dos/machine.h"

namespace dos {

namespace {

// A stream: a DOS handle and the error and end flags of the C library.
struct Stream {
    bool open = false;
    std::uint16_t handle = 0;
    bool error = false;
    bool at_end = false;
};
constexpr std::size_t stream_count = 8;  // the system keeps at most four open at once
std::array<Stream, stream_count> streams{};

Stream* stream_at(std::FILE* file) {
    return reinterpret_cast<Stream*>(file);
}

void close_handle(std::uint16_t handle) {
    Registers r;
    r.ax = 0x3E00;
    r.bx = handle;
    dos_call(r);
}

// Moves the handle's position: `how` 0 from the start, 1 from here, 2 from
// the end. The new position, or -1.
long seek_handle(std::uint16_t handle, long offset, std::uint8_t how) {
    Registers r;
    r.ax = static_cast<std::uint16_t>(0x4200 | how);
    r.bx = handle;
    const auto at = static_cast<std::uint32_t>(offset);
    r.cx = static_cast<std::uint16_t>(at >> 16);
    r.dx = static_cast<std::uint16_t>(at & 0xFFFF);
    r = dos_call(r);
    if (r.carry) return -1;
    return static_cast<long>(static_cast<std::uint32_t>(r.dx) << 16 | r.ax);
}

}  // namespace

std::FILE* stream_of_handle(std::uint16_t handle) {
    for (Stream& s : streams) {
        if (!s.open) {
            s = {true, handle, false, false};
            return reinterpret_cast<std::FILE*>(&s);
        }
    }
    close_handle(handle);
    return nullptr;
}

std::uint16_t handle_of_stream(std::FILE* stream) {
    return stream_at(stream)->handle;
}

void close_all_streams() {
    for (Stream& s : streams) {
        if (s.open) close_handle(s.handle);
        s = {};
    }
}

}  // namespace dos

extern "C" {

std::size_t fread(void* to, std::size_t size, std::size_t count, std::FILE* file) {
    dos::Stream* s = dos::stream_at(file);
    if (size == 0 || count == 0) return 0;
    const std::size_t wanted = size * count;
    std::size_t got = 0;
    auto* at = static_cast<std::uint8_t*>(to);
    while (got < wanted) {
        const std::size_t part = wanted - got < 0x8000 ? wanted - got : 0x8000;
        dos::Registers r;
        r.ax = 0x3F00;
        r.bx = s->handle;
        r.cx = static_cast<std::uint16_t>(part);
        r.dx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(at + got));
        r = dos::dos_call(r);
        if (r.carry) {
            s->error = true;
            break;
        }
        got += r.ax;
        if (r.ax < part) {
            s->at_end = true;
            break;
        }
    }
    return got / size;
}

std::size_t fwrite(const void* from, std::size_t size, std::size_t count, std::FILE* file) {
    dos::Stream* s = dos::stream_at(file);
    if (size == 0 || count == 0) return 0;
    const std::size_t wanted = size * count;
    std::size_t put = 0;
    const auto* at = static_cast<const std::uint8_t*>(from);
    while (put < wanted) {
        const std::size_t part = wanted - put < 0x8000 ? wanted - put : 0x8000;
        dos::Registers r;
        r.ax = 0x4000;
        r.bx = s->handle;
        r.cx = static_cast<std::uint16_t>(part);
        r.dx = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(at + put));
        r = dos::dos_call(r);
        // A short count is a full disk.
        if (r.carry || r.ax < part) {
            if (!r.carry) {
                put += r.ax;
                errno = ENOSPC;
            }
            s->error = true;
            break;
        }
        put += r.ax;
    }
    return put / size;
}

int fseek(std::FILE* file, long offset, int whence) {
    dos::Stream* s = dos::stream_at(file);
    if (whence < 0 || whence > 2) return -1;
    // DOS moves a handle before the start of the file without a word; the
    // C library refuses it.
    if (whence == 0 && offset < 0) return -1;
    if (dos::seek_handle(s->handle, offset, static_cast<std::uint8_t>(whence)) < 0) return -1;
    s->at_end = false;
    return 0;
}

long ftell(std::FILE* file) {
    return dos::seek_handle(dos::stream_at(file)->handle, 0, 1);
}

int fflush(std::FILE*) {
    return 0;
}

int setvbuf(std::FILE*, char*, int, std::size_t) noexcept {
    return 0;
}

int ferror(std::FILE* file) noexcept {
    return dos::stream_at(file)->error ? 1 : 0;
}

int feof(std::FILE* file) noexcept {
    return dos::stream_at(file)->at_end ? 1 : 0;
}

int fclose(std::FILE* file) {
    dos::Stream* s = dos::stream_at(file);
    if (!s->open) return -1;
    dos::Registers r;
    r.ax = 0x3E00;
    r.bx = s->handle;
    r = dos::dos_call(r);
    *s = {};
    return r.carry ? -1 : 0;
}

}  // extern "C"
