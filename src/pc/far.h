// Where the big tables and buffers live. In the DOS build code, small data and the stack share
// the first 64 KiB of the image, all that a real-mode IP and SP reach; what carries FAR_DATA
// (constant tables) or FAR_BSS (buffers, zero at load) lies above it, and the program reaches
// it through ordinary pointers in unreal mode. On every other build the marks mean nothing.
//
// A far object must be reached through a pointer or an index held in a register: a constant
// address such as `Table[3]` is encoded with 16 bits, and the DOS link refuses it
// ("relocation truncated to fit: R_386_16").
#pragma once

#if defined(TARVOK_DOS)
#define FAR_DATA __attribute__((section(".fardata")))
#define FAR_BSS __attribute__((section(".farbss")))
#else
#define FAR_DATA
#define FAR_BSS
#endif

// The object itself, at an address the compiler must keep in a register: for code that
// touches a far object at constant offsets, such as a whole-struct reset.
template <typename T>
inline T& Far(T& object) {
  T* address = &object;
#if defined(TARVOK_DOS)
  asm("" : "+r"(address));
#endif
  return *address;
}
