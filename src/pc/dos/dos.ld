/* The DOS image, flat: offset 0 is the first byte after the MZ header, and CS = DS = ES = SS =
 * the segment DOS loaded it at.
 *
 *   0       code (start-up first), constants, data, near buffers, the stack   the near part:
 *                                                     IP and SP are 16-bit, so it ends below 64 KiB
 *   ALIGN16 .fardata: the big constant tables (FAR_DATA, pc/far.h)   stored in the file
 *   ALIGN16 .farbss: the big buffers (FAR_BSS)        not stored: the header asks DOS for the
 *                                                     memory and start-up clears it
 */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_BYTES = 0x2000;

SECTIONS
{
  . = 0;
  .text : {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  __text_end = .;
  __near_data_start = .;
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  /* Stored as zeros in the file: the far data follows it. */
  .bss : { *(.bss .bss.* COMMON) }
  .stack (NOLOAD) : {
    . = ALIGN(16);
    __stack_bottom = .;
    . += STACK_BYTES;
    __stack_top = .;
  }
  /* SP starts at __stack_top with ESP's high word 0, so the top itself must lie below 64 KiB. */
  ASSERT(__stack_top < 0x10000, "code, near data and the stack exceed 64 KiB")

  . = ALIGN(16);
  .fardata : {
    __fardata_start = .;
    *(.fardata .fardata.*)
  }
  . = ALIGN(16);
  __image_end = .;
  .farbss (NOLOAD) : {
    __farbss_start = .;
    *(.farbss .farbss.*)
    . = ALIGN(16);
    __farbss_end = .;
  }
  __memory_end = .;
  ASSERT(__memory_end < 0x90000, "the image and its buffers exceed 576 KiB")

  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.gnu*) *(.fini_array*) *(.dtors) }
}
