// The small C library the DOS programs link instead of a system's: the
// memory and string procedures the compiler and the layers call, a
// snprintf for the formats the system uses (%s %c %d %u %x %X, width,
// zero padding, precision of a string), malloc over the heap between bss
// and the stack, and the assert handler. The standard headers only
// declare these; the definitions are here, in C linkage.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "platform_dos/process.h"

// Where the linker script puts the end of bss: the heap starts there.
extern "C" std::uint8_t __bss_end[];

extern "C" {

// ---- memory and strings -----------------------------------------------------------

void* memcpy(void* to, const void* from, std::size_t n) {
    auto* t = static_cast<std::uint8_t*>(to);
    const auto* f = static_cast<const std::uint8_t*>(from);
    asm volatile("rep movsb" : "+D"(t), "+S"(f), "+c"(n) : : "memory");
    return to;
}

void* memmove(void* to, const void* from, std::size_t n) {
    auto* t = static_cast<std::uint8_t*>(to);
    const auto* f = static_cast<const std::uint8_t*>(from);
    if (t <= f || t >= f + n) return memcpy(to, from, n);
    // Overlapping with the target above: copy from the last byte down.
    t += n - 1;
    f += n - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(t), "+S"(f), "+c"(n) : : "memory");
    return to;
}

void* memset(void* to, int value, std::size_t n) {
    auto* t = static_cast<std::uint8_t*>(to);
    asm volatile("rep stosb" : "+D"(t), "+c"(n) : "a"(value) : "memory");
    return to;
}

int memcmp(const void* a, const void* b, std::size_t n) {
    const auto* x = static_cast<const std::uint8_t*>(a);
    const auto* y = static_cast<const std::uint8_t*>(b);
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

std::size_t strlen(const char* s) {
    std::size_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

char* strchr(const char* s, int c) {
    for (;; ++s) {
        if (*s == static_cast<char>(c)) return const_cast<char*>(s);
        if (*s == '\0') return nullptr;
    }
}

char* strrchr(const char* s, int c) {
    const char* last = nullptr;
    for (;; ++s) {
        if (*s == static_cast<char>(c)) last = s;
        if (*s == '\0') return const_cast<char*>(last);
    }
}

int strcmp(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

int strncmp(const char* a, const char* b, std::size_t n) {
    for (; n > 0; --n, ++a, ++b) {
        if (*a != *b) return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
        if (*a == '\0') return 0;
    }
    return 0;
}

int abs(int n) {
    return n < 0 ? -n : n;
}

// ---- errno ---------------------------------------------------------------------------

namespace {
int error_number = 0;  // errno: the last failure's code, as the DOS half sets it
}  // namespace

int* __errno_location() {
    return &error_number;
}

// ---- formatted output -------------------------------------------------------------

namespace {

// Output into a buffer of `size` bytes that counts what did not fit.
struct Sink {
    char* out;
    std::size_t size;
    std::size_t length = 0;  // characters formed so far, the cut ones included

    void put(char c) {
        if (length + 1 < size) out[length] = c;
        ++length;
    }
    void pad(char c, int count) {
        for (; count > 0; --count) put(c);
    }
};

void put_number(Sink& sink, unsigned long value, unsigned base, bool upper, bool negative,
                int width, bool zero, bool left) {
    char digits[12];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        digits[n++] = set[value % base];
        value /= base;
    } while (value != 0);
    const int length = n + (negative ? 1 : 0);
    if (!left && !zero) sink.pad(' ', width - length);
    if (negative) sink.put('-');
    if (!left && zero) sink.pad('0', width - length);
    while (n > 0) sink.put(digits[--n]);
    if (left) sink.pad(' ', width - length);
}

}  // namespace

int vsnprintf(char* out, std::size_t size, const char* format, va_list arguments) {
    Sink sink{out, size};
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            sink.put(*p);
            continue;
        }
        ++p;
        bool left = false;
        bool zero = false;
        for (;; ++p) {
            if (*p == '-')
                left = true;
            else if (*p == '0')
                zero = true;
            else
                break;
        }
        int width = 0;
        if (*p == '*') {
            width = va_arg(arguments, int);
            ++p;
        }
        while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        int precision = -1;
        if (*p == '.') {
            ++p;
            precision = 0;
            if (*p == '*') {
                precision = va_arg(arguments, int);
                ++p;
            }
            while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
        }
        bool is_long = false;
        while (*p == 'l' || *p == 'z' || *p == 'h') {
            if (*p != 'h') is_long = true;
            ++p;
        }
        switch (*p) {
            case 'd':
            case 'i': {
                long v = is_long ? va_arg(arguments, long) : va_arg(arguments, int);
                const bool negative = v < 0;
                const unsigned long magnitude =
                    negative ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
                put_number(sink, magnitude, 10, false, negative, width, zero, left);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                unsigned long v =
                    is_long ? va_arg(arguments, unsigned long) : va_arg(arguments, unsigned);
                put_number(sink, v, *p == 'u' ? 10 : 16, *p == 'X', false, width, zero, left);
                break;
            }
            case 'c':
                if (!left) sink.pad(' ', width - 1);
                sink.put(static_cast<char>(va_arg(arguments, int)));
                if (left) sink.pad(' ', width - 1);
                break;
            case 's': {
                const char* s = va_arg(arguments, const char*);
                if (s == nullptr) s = "(null)";
                int n = 0;
                while (s[n] != '\0' && (precision < 0 || n < precision)) ++n;
                if (!left) sink.pad(' ', width - n);
                for (int i = 0; i < n; ++i) sink.put(s[i]);
                if (left) sink.pad(' ', width - n);
                break;
            }
            case '%':
                sink.put('%');
                break;
            default:  // not a format the system uses: shown as written
                sink.put('%');
                if (*p == '\0')
                    --p;
                else
                    sink.put(*p);
        }
    }
    if (size > 0) out[sink.length < size ? sink.length : size - 1] = '\0';
    return static_cast<int>(sink.length);
}

int snprintf(char* out, std::size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int n = vsnprintf(out, size, format, arguments);
    va_end(arguments);
    return n;
}

// ---- the heap -------------------------------------------------------------------------
// The system takes its buffers once at start-up (the text, the dictionary's
// group); a block is freed only by the tests' resets, which the DOS
// programs do not run. So the heap is a bump allocator whose last block
// can be given back.

namespace {

struct HeapState {
    std::uintptr_t next = 0;  // offset of the next block's header, 0 before the first use
    std::uintptr_t last = 0;  // the last block's header, 0 for none
};
HeapState heap;

constexpr std::uintptr_t header_size = 4;  // the block's size, before its bytes

}  // namespace

void* malloc(std::size_t size) {
    if (heap.next == 0) heap.next = reinterpret_cast<std::uintptr_t>(__bss_end);
    const std::uintptr_t bytes = (size + 3) & ~std::uintptr_t{3};
    if (size > dos::heap_limit() || bytes + header_size > dos::heap_limit() - heap.next)
        return nullptr;
    auto* header = reinterpret_cast<std::uint32_t*>(heap.next);
    *header = static_cast<std::uint32_t>(bytes);
    heap.last = heap.next;
    heap.next += header_size + bytes;
    return header + 1;
}

void* calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > dos::heap_limit() / size) return nullptr;
    void* p = malloc(count * size);
    if (p != nullptr) memset(p, 0, count * size);
    return p;
}

void free(void* p) {
    if (p == nullptr) return;
    const std::uintptr_t header = reinterpret_cast<std::uintptr_t>(p) - header_size;
    if (header == heap.last) {
        heap.next = header;
        heap.last = 0;
    }
}

// ---- the assert handler ---------------------------------------------------------------

[[noreturn]] void __assert_fail(const char* assertion, const char* file, unsigned int line,
                                const char*) {
    dos::fail("Assertion failed: %s, file %s, line %u\n", assertion, file, line);
}

[[noreturn]] void abort() {
    dos::fail("abnormal program termination\n");
}

}  // extern "C"
