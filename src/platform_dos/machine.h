// The real PC as the DOS half of the platform reaches it: the registers of
// a BIOS or DOS call, the interrupt itself, and far memory through the FS
// register. The program runs in real (or virtual-8086) mode as 32-bit code
// whose near pointers are offsets in its one data segment (DS = ES = SS);
// any other segment is reached only here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {

// The registers of an interrupt call, in and out. `carry` is the carry
// flag on return: DOS's sign of failure, AX then holding the error code.
struct Registers {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
    std::uint16_t si = 0;
    std::uint16_t di = 0;
    std::uint16_t es = 0;  // 0: ES stays the data segment
    bool carry = false;
};

// INT n with `r`; the registers come back as the call leaves them.
template <int n>
inline void interrupt(Registers& r) {
    if (r.es == 0) {
        asm volatile("int %[n]"
                     : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di),
                       "=@ccc"(r.carry)
                     : [n] "i"(n)
                     : "memory", "cc");
    } else {
        std::uint16_t es = r.es;
        asm volatile(
            "pushw %%es\n\t"
            "movw %[es], %%es\n\t"
            "int %[n]\n\t"
            "movw %%es, %[es]\n\t"
            "popw %%es"
            : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di),
              "=@ccc"(r.carry), [es] "+m"(es)
            : [n] "i"(n)
            : "memory", "cc");
        r.es = es;
    }
}

// INT 21h; a failure also sets errno from DOS's error code (set_errno).
Registers dos_call(Registers r);
// errno for a DOS error code: not found, no path, no room, denied, ...
void set_errno(std::uint16_t dos_error);

// The segment of the program's data (DS = ES = SS).
inline std::uint16_t data_segment() {
    std::uint16_t ds;
    asm volatile("movw %%ds, %0" : "=r"(ds));
    return ds;
}

// A far address: segment and offset; `at` normalises a linear offset from
// a segment so that any byte of a block up to 1 MB is reached.
struct FarAddress {
    std::uint16_t segment;
    std::uint16_t offset;
};
inline FarAddress far_at(std::uint16_t segment, std::uint32_t offset) {
    return {static_cast<std::uint16_t>(segment + (offset >> 4)),
            static_cast<std::uint16_t>(offset & 0xF)};
}

inline std::uint8_t peek(FarAddress a) {
    std::uint8_t v;
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(v)
                 : "r"(a.segment), "r"(static_cast<std::uint32_t>(a.offset))
                 : "memory");
    return v;
}

inline void poke(FarAddress a, std::uint8_t v) {
    asm volatile("movw %0, %%fs\n\tmovb %1, %%fs:(%2)"
                 :
                 : "r"(a.segment), "q"(v), "r"(static_cast<std::uint32_t>(a.offset))
                 : "memory");
}

// `count` bytes (at most 64 KB less the offsets) between near memory and
// a far address, with the string instructions.
inline void copy_from_far_address(FarAddress from, void* to, std::size_t count) {
    auto source = static_cast<std::uint32_t>(from.offset);
    auto target = reinterpret_cast<std::uintptr_t>(to);
    asm volatile(
        "pushw %%ds\n\t"
        "movw %w[segment], %%ds\n\t"
        "rep movsb\n\t"
        "popw %%ds"
        : "+S"(source), "+D"(target), "+c"(count)
        : [segment] "r"(from.segment)
        : "memory");
}

inline void copy_to_far_address(const void* from, FarAddress to, std::size_t count) {
    auto source = reinterpret_cast<std::uintptr_t>(from);
    auto target = static_cast<std::uint32_t>(to.offset);
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[segment], %%es\n\t"
        "rep movsb\n\t"
        "popw %%es"
        : "+S"(source), "+D"(target), "+c"(count)
        : [segment] "r"(to.segment)
        : "memory");
}

// The program segment prefix's segment, set by the start-up code.
extern "C" std::uint16_t psp_segment;

}  // namespace dos
