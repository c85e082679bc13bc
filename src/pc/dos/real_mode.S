/* Unreal mode and the calls into BIOS, DOS, drivers and resident programs (GNU as, 16-bit).
 * Callable from the compiled code: `calll`, 32-bit cdecl arguments, `retl`; EBX, ESI, EDI, EBP
 * and the segment registers come back unchanged.
 */
        .code16

/* ServiceRegs (services.h): ax 0, bx 2, cx 4, dx 6, si 8, di 10, ds 12, es 14, flags 16. */
        .set    R_AX, 0
        .set    R_BX, 2
        .set    R_CX, 4
        .set    R_DX, 6
        .set    R_SI, 8
        .set    R_DI, 10
        .set    R_DS, 12
        .set    R_ES, 14
        .set    R_FLAGS, 16

        .data
        .balign 8
/* Descriptor 8: data, base 0, limit 4 GiB (G = 1), B = 0 so that the stack stays 16-bit. */
gdt:    .quad   0
        .word   0xFFFF, 0x0000
        .byte   0x00, 0x92, 0x8F, 0x00
gdt_end:
gdt_pointer:
        .word   gdt_end - gdt - 1
        .long   0                       /* linear address of gdt, set on the first entry */
service_target:
        .long   0                       /* offset word, segment word of the callee */
        .globl  dos_unreal
dos_unreal:
        .word   0                       /* 1 once unreal mode is on */

        .text
/* uint16_t EnterUnrealMode(void): 1 when DS, ES, FS, GS and SS have 4 GiB limits; 0 when the
 * CPU runs DOS in V86 mode (EMM386, QEMM, a Windows DOS box), where loading a descriptor is
 * refused. A switch to protected mode and straight back: the segment caches keep the limits. */
        .globl  EnterUnrealMode
EnterUnrealMode:
        smsw    %ax                     /* not privileged: readable in V86 mode too */
        testb   $1, %al
        jz      1f
        xorl    %eax, %eax
        retl
1:      pushl   %ebx
        pushl   %edx
        pushfw
        cli
        xorl    %eax, %eax
        movw    %cs, %ax
        shll    $4, %eax
        addl    $gdt, %eax
        movl    %eax, %cs:gdt_pointer + 2
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movw    %ss, %dx
        lgdtl   %cs:gdt_pointer
        movl    %cr0, %eax
        orb     $1, %al
        movl    %eax, %cr0
        jmp     2f                      /* flush the prefetch queue (386, 486) */
2:      movw    $8, %bx
        movw    %bx, %ds
        movw    %bx, %es
        movw    %bx, %fs
        movw    %bx, %gs
        movw    %bx, %ss
        andb    $0xFE, %al
        movl    %eax, %cr0
        jmp     3f
3:      movw    %dx, %ss                /* real-mode loads set the bases again, limits stay */
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popfw
        movw    $1, %cs:dos_unreal
        popl    %edx
        popl    %ebx
        movl    $1, %eax
        retl

/* void CallInterrupt(uint32_t number, ServiceRegs* regs): INT number with the registers in
 * regs, which receive the registers and flags that the handler returns. */
        .globl  CallInterrupt
CallInterrupt:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movzbl  8(%ebp), %ebx
        xorw    %ax, %ax
        movw    %ax, %fs
        movl    %fs:(,%ebx,4), %eax     /* the vector: offset, then segment */
        movl    %eax, service_target
        movl    12(%ebp), %esi
        pushl   %esi                    /* regs, for the way back */
        pushfw                          /* an INT's frame: FLAGS, CS, IP ... */
        cli                             /* ... entered with interrupts off */
        jmp     load_and_call

/* void CallFar(uint32_t segment_offset, uint32_t argument): pushes the argument word and calls
 * segment:offset far; the callee removes the word (`retf 2`). */
        .globl  CallFar
CallFar:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movl    8(%ebp), %eax
        movl    %eax, service_target
        movw    12(%ebp), %ax
        pushl   $0                      /* no regs to fill in */
        pushw   %ax
        lcallw  *%cs:service_target
        jmp     returned

load_and_call:
        movw    R_AX(%esi), %ax
        movw    R_BX(%esi), %bx
        movw    R_CX(%esi), %cx
        movw    R_DX(%esi), %dx
        movw    R_DI(%esi), %di
        movw    R_ES(%esi), %es
        pushw   R_DS(%esi)
        movw    R_SI(%esi), %si
        popw    %ds
        lcallw  *%cs:service_target
returned:
        movzwl  %sp, %esp               /* a handler may leave ESP's high word dirty */
        pushfw
        pushw   %ds
        pushw   %si
        movw    %ss, %si
        movw    %si, %ds
        movl    6(%esp), %esi           /* regs, or 0 after a far call */
        testl   %esi, %esi
        jz      1f
        movw    %ax, R_AX(%esi)
        movw    %bx, R_BX(%esi)
        movw    %cx, R_CX(%esi)
        movw    %dx, R_DX(%esi)
        movw    %di, R_DI(%esi)
        movw    %es, R_ES(%esi)
        popw    R_SI(%esi)
        popw    R_DS(%esi)
        popw    R_FLAGS(%esi)
        jmp     2f
1:      addl    $6, %esp
2:      addl    $4, %esp
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        cld
        /* A driver that went through protected mode may have left 64 KiB limits behind. */
        cmpw    $0, dos_unreal
        je      3f
        calll   EnterUnrealMode
3:      popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

        .section .note.GNU-stack,"",@progbits
