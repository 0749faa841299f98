// The CGA adapter of the real PC: mode 6 and the start-up mode through
// INT 10h, and the procedures of video_memory.h on its memory at segment
// B800h, reached through FS and the string instructions.
#include "platform/video_memory.h"
#include "platform_dos/machine.h"

namespace pc {

namespace {

constexpr std::uint16_t video_segment = 0xB800;

struct AdapterState {
    bool start_mode_known = false;
    std::uint8_t start_mode = 3;  // the BIOS mode the program started in
};
AdapterState adapter;

std::uint8_t current_bios_mode() {
    dos::Registers r;
    r.ax = 0x0F00;
    dos::interrupt<0x10>(r);
    return static_cast<std::uint8_t>(r.ax & 0x7F);
}

void set_bios_mode(std::uint8_t mode) {
    dos::Registers r;
    r.ax = mode;
    dos::interrupt<0x10>(r);
}

std::size_t inside(std::size_t offset, std::size_t count) {
    if (offset >= video_memory_size) return 0;
    return count < video_memory_size - offset ? count : video_memory_size - offset;
}

}  // namespace

bool set_adapter_mode(bool graphics) {
    if (!adapter.start_mode_known) {
        adapter.start_mode = current_bios_mode();
        adapter.start_mode_known = true;
    }
    if (!graphics) {
        set_bios_mode(adapter.start_mode);
        return true;
    }
    set_bios_mode(6);
    // An adapter without mode 6 (a monochrome card) stays in its own mode.
    return current_bios_mode() == 6;
}

std::uint8_t read_video(std::size_t offset) {
    if (offset >= video_memory_size) return 0;
    return dos::peek({video_segment, static_cast<std::uint16_t>(offset)});
}

void write_video(std::size_t offset, std::uint8_t value) {
    if (offset < video_memory_size)
        dos::poke({video_segment, static_cast<std::uint16_t>(offset)}, value);
}

void fill_video(std::size_t offset, std::uint8_t value, std::size_t count) {
    count = inside(offset, count);
    auto target = static_cast<std::uint32_t>(offset);
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[segment], %%es\n\t"
        "rep stosb\n\t"
        "popw %%es"
        : "+D"(target), "+c"(count)
        : "a"(value), [segment] "r"(video_segment)
        : "memory");
}

void move_video(std::size_t to, std::size_t from, std::size_t count) {
    count = inside(from, inside(to, count));
    if (count == 0) return;
    auto source = static_cast<std::uint32_t>(from);
    auto target = static_cast<std::uint32_t>(to);
    // Whole double words when every figure allows them (the scrolling's
    // rows do), bytes otherwise; downwards when the target lies above.
    const bool words = ((from | to | count) & 3) == 0;
    const std::size_t unit = words ? 4 : 1;
    std::size_t n = count / unit;
    const bool down = target > source && target < source + count;
    if (down) {
        source += static_cast<std::uint32_t>(count - unit);
        target += static_cast<std::uint32_t>(count - unit);
    }
    if (words) {
        asm volatile(
            "pushw %%ds\n\tpushw %%es\n\t"
            "movw %w[segment], %%ds\n\tmovw %w[segment], %%es\n\t"
            "testb %b[down], %b[down]\n\tjz 1f\n\tstd\n"
            "1:\n\trep movsl\n\tcld\n\t"
            "popw %%es\n\tpopw %%ds"
            : "+S"(source), "+D"(target), "+c"(n)
            : [segment] "r"(video_segment), [down] "q"(down)
            : "memory", "cc");
    } else {
        asm volatile(
            "pushw %%ds\n\tpushw %%es\n\t"
            "movw %w[segment], %%ds\n\tmovw %w[segment], %%es\n\t"
            "testb %b[down], %b[down]\n\tjz 1f\n\tstd\n"
            "1:\n\trep movsb\n\tcld\n\t"
            "popw %%es\n\tpopw %%ds"
            : "+S"(source), "+D"(target), "+c"(n)
            : [segment] "r"(video_segment), [down] "q"(down)
            : "memory", "cc");
    }
}

void put_cell(std::size_t offset, const std::uint8_t* rows, std::size_t width, std::size_t height) {
    for (std::size_t i = 0; i < height; ++i) {
        const std::size_t at = offset + odd_bank_offset * (i % 2) + bytes_per_line * (i / 2);
        if (at + width > video_memory_size) return;
        dos::copy_to_far_address(rows + width * i, {video_segment, static_cast<std::uint16_t>(at)},
                                 width);
    }
}

}  // namespace pc
