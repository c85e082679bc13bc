/* The resident player's ways in (GNU as, AT&T syntax, 16-bit code): the card's interrupt, the
 * multiplex interrupt, the far command entry, the mixer's inner loop, and the last step of
 * loading. CS is the image's segment; the compiled code wants DS = ES = SS = CS and ESP's high
 * word 0, so every way in saves the interrupted program's registers and stack and takes its
 * own. The compiled code calls with `calll`, cdecl, and returns with `retl`.
 */
        .code16

        .bss
        .balign 16
irq_stack:      .skip   2048
irq_stack_top:
command_stack:  .skip   1024
command_stack_top:

        .data
        .balign 4
irq_saved_esp:      .long 0             /* the interrupted stack, for lssl */
irq_saved_ss:       .word 0
on_irq_stack:       .word 0
command_saved_esp:  .long 0
command_saved_ss:   .word 0
run_args:           .word 0             /* MixRun's */
run_groups:         .word 0
run_rest:           .word 0
run_mask:           .byte 0
        .balign 2
keep_paragraphs:    .word 0

        .text
/* The card's interrupt: registers saved, then SbInterruptBody on the player's own stack (or,
 * interrupting the player's own interrupt, on the stack it is on). */
        .globl  SbInterrupt
SbInterrupt:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cld
        cmpw    $0, on_irq_stack
        jne     1f
        movw    $1, on_irq_stack
        movl    %esp, irq_saved_esp
        movw    %ss, irq_saved_ss
        movw    %ax, %ss
        movl    $irq_stack_top, %esp
        calll   SbInterruptBody
        lssl    irq_saved_esp, %esp
        movw    $0, on_irq_stack
        jmp     2f
1:      calll   SbInterruptBody
2:      popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        iret

/* Int 2Fh: the player's handshake, or the handler before it. */
        .globl  MultiplexInterrupt
MultiplexInterrupt:
        cmpw    $0x5654, %ax
        jne     1f
        cmpw    $0x5472, %bx
        jne     1f
        cmpw    $0x6163, %cx
        jne     1f
        xorw    %ax, %ax
        movw    $0x3F17, %bx
        movw    $0x1343, %cx
        pushw   %cs
        popw    %es
        movw    $handshake_pointer + 4, %di     /* the far pointer stands at ES:DI - 4 */
        iret
1:      ljmpw   *%cs:old_multiplex

/* The command entry: far, one word argument, which it removes (retf 2). */
        .globl  CommandEntry
CommandEntry:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movzwl  %sp, %ebx
        movzwl  %ss:44(%ebx), %eax      /* 32 + 8 bytes saved, then IP and CS */
        movw    %cs, %bx
        movw    %bx, %ds
        movw    %bx, %es
        cld
        movl    %esp, command_saved_esp
        movw    %ss, command_saved_ss
        movw    %bx, %ss
        movl    $command_stack_top, %esp
        pushl   %eax
        calll   RunCommand
        addl    $4, %esp
        lssl    command_saved_esp, %esp
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        lretw   $2

/* uint16_t MixRun(MixRunArgs* args): see mix_run.h. The sum and the arguments are near (DS);
 * the sample is at FS:SI. Per sample: load, scale, add, step by 16.16 in SI:CX. The step's
 * whole part is 0 or 1, so each has a loop of its own with it as a constant, and DX keeps the
 * port of input status 1 for the look at the retrace before each group of eight (the last
 * group may be shorter). */
        .macro  MIX_SAMPLE whole, at
        movsbw  %fs:(%si), %ax
        imulw   %bp, %ax
        addw    %ax, \at(%di)
        addw    %bx, %cx
        adcw    $\whole, %si
        .endm

        .macro  MIX_LOOP whole
        cmpw    $0, run_groups
        je      2f
1:      inb     %dx, %al
        andb    run_mask, %al
        jnz     .Ldone
        MIX_SAMPLE \whole, 0
        MIX_SAMPLE \whole, 2
        MIX_SAMPLE \whole, 4
        MIX_SAMPLE \whole, 6
        MIX_SAMPLE \whole, 8
        MIX_SAMPLE \whole, 10
        MIX_SAMPLE \whole, 12
        MIX_SAMPLE \whole, 14
        addw    $16, %di
        decw    run_groups
        jnz     1b
2:      cmpw    $0, run_rest            /* fewer than eight, after a look as well */
        je      .Ldone
        inb     %dx, %al
        andb    run_mask, %al
        jnz     .Ldone
3:      MIX_SAMPLE \whole, 0
        addw    $2, %di
        decw    run_rest
        jnz     3b
        jmp     .Ldone
        .endm

        .globl  MixRun
MixRun:
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    20(%esp), %ebx
        movw    %bx, run_args
        movw    0(%bx), %ax
        movw    %ax, %fs
        movw    16(%bx), %ax            /* count */
        movw    %ax, %cx
        shrw    $3, %ax
        movw    %ax, run_groups
        andw    $7, %cx
        movw    %cx, run_rest
        movb    18(%bx), %al            /* courteous: the mask is the retrace bit, or 0 */
        shlb    $3, %al
        movb    %al, run_mask
        movw    12(%bx), %di
        movw    2(%bx), %si
        movw    4(%bx), %cx
        movw    10(%bx), %bp
        movw    $0x3DA, %dx             /* input status 1 */
        cmpw    $0, 6(%bx)
        movw    8(%bx), %bx
        jne     .Lwhole_one
        MIX_LOOP 0
.Lwhole_one:
        MIX_LOOP 1
.Ldone:
        movw    run_args, %bx
        movw    %si, 2(%bx)
        movw    %cx, 4(%bx)
        movw    %di, %ax
        subw    12(%bx), %ax
        shrw    $1, %ax
        movzwl  %ax, %eax
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

/* [[noreturn]] void StayResident(from_segment, to_segment, paragraphs, keep_paragraphs): moves
 * the module down over the loader's code, which it must not return to, and ends with DOS
 * "terminate and stay resident" keeping keep_paragraphs from the PSP. It runs on the command
 * stack, which lies below the memory it overwrites. */
        .globl  StayResident
StayResident:
        movl    4(%esp), %eax
        movl    8(%esp), %edx
        movl    12(%esp), %ebp
        movl    16(%esp), %ecx
        movw    %cx, keep_paragraphs
        movw    %ax, %bx
        movw    %cs, %ax
        cli
        movw    %ax, %ss
        movl    $command_stack_top, %esp
        sti
        cld
1:      testw   %bp, %bp
        jz      3f
        movw    %bp, %cx
        cmpw    $0x0800, %cx            /* 32 KiB a step */
        jbe     2f
        movw    $0x0800, %cx
2:      subw    %cx, %bp
        movw    %bx, %ds
        movw    %dx, %es
        addw    %cx, %bx
        addw    %cx, %dx
        shlw    $3, %cx                 /* words */
        xorw    %si, %si
        xorw    %di, %di
        rep movsw
        jmp     1b
3:      movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    keep_paragraphs, %dx
        movw    $0x3100, %ax
        int     $0x21
        hlt

        .section .note.GNU-stack,"",@progbits
