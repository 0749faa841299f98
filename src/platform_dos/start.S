/* The program's first instructions. DOS enters with CS:IP at offset 0 of
   the code segment, SS:SP at the top of the data segment (the MZ header
   sets both) and DS = ES = the program segment prefix. This sets DS = ES =
   SS, clears the upper half of ESP (the compiled code addresses its stack
   frames through ESP and EBP whole), clears bss, makes Ctrl+C (the copy
   key) and Ctrl+Break harmless and a critical error fail the call instead
   of asking Abort, Retry, Fail, then runs dos_start. */
    .code16gcc
    .section .start, "ax"
    .globl _start
_start:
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
