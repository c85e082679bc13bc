// The resident player's own door to the machine: port instructions, far memory through FS and
// GS, word copies, and the interrupt flag. Inline, so the resident code needs nothing from the
// loader.
#pragma once

#include <cstdint>

namespace tarplay {

inline uint8_t In8(uint16_t port) {
  uint8_t value;
  asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
  return value;
}

inline void Out8(uint16_t port, uint8_t value) {
  asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

inline uint8_t FarPeek8(uint16_t segment, uint16_t offset) {
  uint8_t value;
  const uint32_t address = offset;
  asm volatile("movw %w1, %%gs\n\tmovb %%gs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"(address)
               : "memory");
  return value;
}

inline uint16_t FarPeek16(uint16_t segment, uint16_t offset) {
  uint16_t value;
  const uint32_t address = offset;
  asm volatile("movw %w1, %%gs\n\tmovw %%gs:(%2), %w0"
               : "=r"(value)
               : "r"(segment), "r"(address)
               : "memory");
  return value;
}

inline void FarPoke16(uint16_t segment, uint16_t offset, uint16_t value) {
  const uint32_t address = offset;
  asm volatile("movw %w0, %%gs\n\tmovw %w2, %%gs:(%1)"
               :
               : "r"(segment), "r"(address), "r"(value)
               : "memory");
}

// Words copied and cleared by the string instructions (ES = DS, the direction flag clear).
inline void CopyWords(int16_t* to, const int16_t* from, uint16_t count) {
  uint32_t n = count;
  asm volatile("addr32 rep movsw" : "+D"(to), "+S"(from), "+c"(n) : : "memory");
}

inline void ClearWords(int16_t* to, uint16_t count) {
  uint32_t n = count;
  asm volatile("addr32 rep stosw" : "+D"(to), "+c"(n) : "a"(0) : "memory");
}

inline void DisableInterrupts() { asm volatile("cli" : : : "memory"); }
inline void EnableInterrupts() { asm volatile("sti" : : : "memory"); }
// Sleeps until the next interrupt, with interrupts on.
inline void WaitForInterrupt() { asm volatile("sti\n\thlt" : : : "memory"); }

// The BIOS's timer count, 18.2 a second, at 0040:006Ch.
inline uint16_t BiosTicks() { return FarPeek16(0x0040, 0x006C); }

// The segment the resident code runs in (CS = DS = the image's).
inline uint16_t CodeSegment() {
  uint16_t segment;
  asm volatile("movw %%cs, %w0" : "=r"(segment));
  return segment;
}

}  // namespace tarplay
