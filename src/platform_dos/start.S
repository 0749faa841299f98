/* The program's first instructions. DOS enters with CS:IP at offset 0 of
   the code segment, SS:SP at the top of the data segment (the MZ header
   sets both) and DS = ES = the program segment prefix. This sets DS = ES =
   SS, clears the upper half of ESP (the compiled code addresses its stack
   frames through ESP and EBP whole), clears bss, makes Ctrl+C (the copy
   key) and Ctrl+Break harmless and a critical error fail the call instead
   of asking Abort, Retry, Fail, then runs dos_start. Before any of it,
   in instructions an 8086 runs too, a processor older than the 386 is
   told it cannot run the program. */
    .section .start, "ax"
    .globl _start
    .code16
_start:
    /* FLAGS bits 12-15: an 8086 keeps them set, a 286 in real mode keeps
       them clear; a 386 lets them be changed. The flags as they came are
       put back after. */
    pushf
    pushf
    popw %ax
    andw $0x0FFF, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    andw $0xF000, %ax
    cmpw $0xF000, %ax
    je not_a_386
    orw $0xF000, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    testw $0xF000, %ax
    jz not_a_386
    jmp a_386

not_a_386:
    /* DS is the prefix's segment: the message is read from CS. */
    pushw %cs
    popw %ds
    movw $cpu_message, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4CFF, %ax
    int $0x21

cpu_message:
    .ascii "TAV needs a 386 or later processor.\r\n$"

    .code16gcc
a_386:
    popf
    cli
    movw %ds, %bx
    movw %ss, %ax
    movw %ax, %ds
    movw %ax, %es
    movzwl %sp, %esp
    xorl %ebp, %ebp
    sti
    cld
    /* bss, then the prefix's segment (a variable in bss) */
    movl $__bss_start, %edi
    movl $__bss_end, %ecx
    subl %edi, %ecx
    xorl %eax, %eax
    rep stosb
    movw %bx, psp_segment
    /* INT 23h (Ctrl+C, Ctrl+Break) and INT 24h (critical error) point at
       the handlers below, in this code segment. DOS puts both back when
       the program ends. */
    pushw %ds
    pushw %cs
    popw %ds
    movw $0x2523, %ax
    movw $ignore_break, %dx
    int $0x21
    movw $0x2524, %ax
    movw $fail_critical_error, %dx
    int $0x21
    popw %ds
    calll dos_start
    /* dos_start does not return; should it, the status is 255. */
    movw $0x4CFF, %ax
    int $0x21

    /* The handlers are entered by an interrupt's 16-bit frame. */
    .code16
ignore_break:
    iretw

fail_critical_error:
    movb $3, %al
    iretw
    .section .note.GNU-stack, "", @progbits
