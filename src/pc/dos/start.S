/* Start-up of the DOS executable (GNU as, AT&T syntax, 16-bit code).
 *
 * DOS enters at CS:IP = load segment:_start with SS:SP = load segment:__stack_top (mzexe puts
 * both in the header) and DS = ES = the PSP. From here on CS = DS = ES = SS = the load segment,
 * so a C++ pointer is an offset from the start of the image, and the compiled code (gcc -m16)
 * calls with `calll` and returns with `retl`.
 */
        .code16

        .section .text.start,"ax",@progbits
        .globl _start
_start:
        /* A 386 first, in 8086 instructions only: on an 8086 FLAGS bits 12-15 are always set,
         * on a 286 in real mode always clear. */
        pushfw
        popw    %ax
        movw    %ax, %cx
        andw    $0x0FFF, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      .Lnot_386
        orw     $0xF000, %cx
        pushw   %cx
        popfw
        pushfw
        popw    %ax
        testw   $0xF000, %ax
        jz      .Lnot_386

        movw    %ds, %cs:dos_psp_segment
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cli
        movw    %ax, %ss
        movl    $__stack_top, %esp      /* all 32 bits: the high word of ESP must be 0 */
        sti
        cld
        xorl    %eax, %eax
        movw    %cs, %ax
        shll    $4, %eax
        movl    %eax, dos_image_base

        /* Clear the far buffers a segment step at a time, at most 32 KiB a step: plain real
         * mode is enough, and DOS gave us the memory as the header asked. */
        movl    $__farbss_start, %esi
.Lclear:
        cmpl    $__farbss_end, %esi
        jae     .Lcleared
        movl    $__farbss_end, %ecx
        subl    %esi, %ecx
        cmpl    $0x8000, %ecx
        jbe     1f
        movl    $0x8000, %ecx
1:      movl    dos_image_base, %eax
        addl    %esi, %eax
        movw    %ax, %di
        andw    $15, %di
        shrl    $4, %eax
        movw    %ax, %es
        addl    %ecx, %esi
        xorb    %al, %al
        rep stosb                       /* CX <= 8000h, DI <= 15: no wrap */
        jmp     .Lclear
.Lcleared:
        movw    %ds, %ax
        movw    %ax, %es
        calll   DosStart                /* does not return */
        hlt

.Lnot_386:
        movw    %cs, %ax
        movw    %ax, %ds
        movw    $not_386_message, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

not_386_message:
        .ascii  "TARVOK2 needs a 386 or better.\r\n$"

        .data
        .globl  dos_psp_segment, dos_image_base
        .balign 4
dos_image_base:   .long 0               /* linear address of image offset 0: CS x 16 */
dos_psp_segment:  .word 0

        .section .note.GNU-stack,"",@progbits
