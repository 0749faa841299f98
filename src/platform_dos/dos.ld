/* The DOS programs' layout: the code at offset 0 of one segment, then the
   constants, data and bss at offset 0 of the next; the heap and the stack
   follow bss in the same segment. tools/make_dos_exe.cpp turns the linked
   file into an MZ executable and checks that both segments fit. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)
SECTIONS
{
    .text 0 : AT(0) {
        *(.start)
        *(.text .text.*)
        /* The built-in 8 x 8 set, read through CS (charset.cpp). */
        *:builtin_charset.cpp.o(.rodata .rodata.* .data .data.*)
        *builtin_charset.cpp.o(.rodata .rodata.* .data .data.*)
    }
    .data 0 : AT(ALIGN(LOADADDR(.text) + SIZEOF(.text), 16)) {
        *(.rodata .rodata.*)
        *(.data .data.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
        . = ALIGN(16);
    }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(16);
        __bss_end = .;
    }
    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array*) *(.gnu.*)
    }
}
