// The DOS build's own door to the machine, under pc.h: the image's place in memory and the
// calls of real_mode.S. Only src/pc/dos uses it.
#pragma once

#include <cstdint>

namespace dos {

// Registers in and out of a software interrupt; the layout is real_mode.S's.
struct ServiceRegs {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  uint16_t si = 0;
  uint16_t di = 0;
  uint16_t ds = 0;
  uint16_t es = 0;
  uint16_t flags = 0;  // bit 0: carry, which DOS sets on failure
};

constexpr uint16_t CARRY_FLAG = 0x0001;

// A real-mode segment:offset for a pointer into the image, with the offset below 16 so that
// a buffer of up to 65,520 bytes never crosses the end of its segment.
struct FarAddress {
  uint16_t segment;
  uint16_t offset;
};
FarAddress FarAddressOf(const void* pointer);

// The segment of the image, where CS, DS, ES and SS stand.
uint16_t ImageSegment();

}  // namespace dos

extern "C" {
extern uint32_t dos_image_base;   // linear address of image offset 0 (start.S)
extern uint16_t dos_psp_segment;  // the program segment prefix (start.S)
uint16_t EnterUnrealMode();       // 1 when on; 0 under V86 mode, where it cannot be
void CallInterrupt(uint32_t number, dos::ServiceRegs* regs);
void CallFar(uint32_t segment_offset, uint32_t argument);
}
