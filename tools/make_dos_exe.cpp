// Writes an MS-DOS MZ executable from the ELF file the DOS build links with
// src/platform_dos/dos.ld: the code segment (.text at offset 0) and the
// data segment (.data, then .bss, the heap and the stack, also from offset
// 0) in one load image without relocations. Both segments must fit 64 KB,
// the data segment with room for the heap and the stack; a program that
// does not is refused (a real 386 faults on an offset past 64 KB, DOSBox
// does not). The sizes are printed either way.
//   make_dos_exe IN.elf OUT.EXE HEAP_BYTES STACK_BYTES
#include <elf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t segment_limit = 0x10000;  // bytes a segment reaches
constexpr std::uint32_t paragraph = 16;

struct Section {
    std::uint32_t size = 0;
    std::uint32_t file_offset = 0;
    bool found = false;
};

std::uint32_t round_up(std::uint32_t n, std::uint32_t to) {
    return (n + to - 1) / to * to;
}

void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_dos_exe IN.elf OUT.EXE HEAP_BYTES STACK_BYTES\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> elf((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
    const auto heap = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    const auto stack = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    Elf32_Ehdr header{};
    if (elf.size() < sizeof header) {
        std::fprintf(stderr, "make_dos_exe: %s is not an ELF file\n", argv[1]);
        return 1;
    }
    std::memcpy(&header, elf.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS32 || header.e_machine != EM_386 ||
        header.e_shoff + header.e_shnum * sizeof(Elf32_Shdr) > elf.size()) {
        std::fprintf(stderr, "make_dos_exe: %s is not a 32-bit x86 ELF file\n", argv[1]);
        return 1;
    }
    std::vector<Elf32_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), elf.data() + header.e_shoff, header.e_shnum * sizeof(Elf32_Shdr));
    const Elf32_Shdr& names = sections.at(header.e_shstrndx);
    Section text, data, bss;
    for (const Elf32_Shdr& s : sections) {
        const char* name = reinterpret_cast<const char*>(elf.data() + names.sh_offset + s.sh_name);
        Section* which = std::strcmp(name, ".text") == 0   ? &text
                         : std::strcmp(name, ".data") == 0 ? &data
                         : std::strcmp(name, ".bss") == 0  ? &bss
                                                           : nullptr;
        if (which != nullptr) {
            *which = {s.sh_size, s.sh_offset, true};
            if (s.sh_addr != 0 && which != &bss) {
                std::fprintf(stderr, "make_dos_exe: %s does not start at offset 0\n", name);
                return 1;
            }
        } else if ((s.sh_flags & SHF_ALLOC) != 0 && s.sh_size != 0) {
            std::fprintf(stderr, "make_dos_exe: section %s is not placed by the linker script\n",
                         name);
            return 1;
        }
    }
    if (!text.found || !data.found) {
        std::fprintf(stderr, "make_dos_exe: %s has no .text or .data\n", argv[1]);
        return 1;
    }
    const std::uint32_t code_bytes = round_up(text.size, paragraph);
    const std::uint32_t data_bytes = round_up(data.size, paragraph);
    const std::uint32_t statics = data_bytes + bss.size;
    const std::uint32_t data_segment = statics + heap + stack;
    std::printf(
        "%s: code %u of %u bytes; data %u = constants and data %u + bss %u + heap %u + stack %u, "
        "of %u\n",
        argv[2], text.size, segment_limit, data_segment, data.size, bss.size, heap, stack,
        segment_limit);
    if (code_bytes > segment_limit || data_segment > segment_limit) {
        std::fprintf(stderr, "make_dos_exe: %s does not fit: %s\n", argv[2],
                     code_bytes > segment_limit ? "the code passes 64 KB"
                                                : "the data, heap and stack pass 64 KB");
        return 1;
    }

    // The load image: the code, padded to a paragraph, then the data; the
    // rest of the data segment (bss, heap, stack) is the minimum allocation.
    constexpr std::uint32_t header_bytes = 32;  // two paragraphs, no relocations
    const std::uint32_t image = code_bytes + data_bytes;
    std::vector<std::uint8_t> exe(header_bytes + image, 0);
    std::memcpy(exe.data() + header_bytes, elf.data() + text.file_offset, text.size);
    std::memcpy(exe.data() + header_bytes + code_bytes, elf.data() + data.file_offset, data.size);
    const std::uint32_t file_bytes = header_bytes + image;
    const std::uint32_t extra =
        (segment_limit - data_bytes) / paragraph;  // the whole 64 KB for data
    exe[0] = 'M';
    exe[1] = 'Z';
    put16(exe, 2, file_bytes % 512);            // bytes in the last page
    put16(exe, 4, (file_bytes + 511) / 512);    // pages of 512 bytes
    put16(exe, 6, 0);                           // relocations
    put16(exe, 8, header_bytes / paragraph);    // header paragraphs
    put16(exe, 10, extra);                      // minimum allocation, paragraphs
    put16(exe, 12, extra);                      // maximum: the same, leaving DOS the rest
    put16(exe, 14, code_bytes / paragraph);     // SS: the data segment
    put16(exe, 16, segment_limit - paragraph);  // SP: the top of it
    put16(exe, 18, 0);                          // checksum
    put16(exe, 20, 0);                          // IP
    put16(exe, 22, 0);                          // CS
    put16(exe, 24, 0x1C);                       // the (empty) relocation table's offset
    put16(exe, 26, 0);                          // overlay
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(exe.data()), static_cast<std::streamsize>(exe.size()));
    if (!out) {
        std::fprintf(stderr, "make_dos_exe: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
