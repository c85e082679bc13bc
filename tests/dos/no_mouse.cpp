// NOMOUSE.EXE, a helper of the DOSBox tests: takes DOSBox's built-in mouse driver away, so that
// interrupt 33h behaves as on a PC without one (an IRET: function 0 returns AX = 0).
//
// DOSBox's driver draws its own pointer when the program shows it once in MouseSetup and
// restores the bytes under it on the hide that follows. It draws as in chained mode 13h, and in
// the unchained 360 x 480 mode those restores land on the frame, which is never redrawn; the
// emulated PC's driver draws nothing. The screens are compared without a driver on both sides.
#include <cstdint>

#include "app/startup.h"
#include "pc/pc.h"

namespace {

// The BIOS's inter-application communication area, 16 bytes no BIOS uses: room for the IRET.
constexpr uint16_t ICA_SEGMENT = 0x0040;
constexpr uint16_t ICA_OFFSET = 0x00F0;
constexpr uint8_t IRET = 0xCF;
constexpr uint16_t VECTOR_33H = 0x33 * 4;

}  // namespace

void ProgramMain() {
  pc::Poke8(ICA_SEGMENT, ICA_OFFSET, IRET);
  asm volatile("cli");
  pc::Poke16(0, VECTOR_33H, ICA_OFFSET);
  pc::Poke16(0, VECTOR_33H + 2, ICA_SEGMENT);
  asm volatile("sti");
  pc::DosExit(0);
}
