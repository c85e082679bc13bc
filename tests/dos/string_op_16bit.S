/* What check16 must refuse: a string instruction with 16-bit SI/DI, and a 486 instruction. */
        .code16
        .text
        .globl CopyWith16BitIndexes
CopyWith16BitIndexes:
        rep movsb
        retl
        .globl SwapBytes
SwapBytes:
        bswap   %eax
        retl
        .section .note.GNU-stack,"",@progbits
