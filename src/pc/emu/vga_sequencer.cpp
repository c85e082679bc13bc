#include "pc/emu/vga_sequencer.h"

namespace emu {

// Only the low three index bits are decoded; indices 05h-07h read back FFh.
bool VgaSequencer::WriteData(uint8_t value) {
  const uint8_t index = index_ & 0x07;
  if (index >= kRegisters) return false;
  const bool timing = index == kClockingMode && ((regs_[index] ^ value) & 0x09) != 0;
  regs_[index] = value;
  return timing;
}

uint8_t VgaSequencer::ReadData() const {
  const uint8_t index = index_ & 0x07;
  return index < kRegisters ? regs_[index] : 0xFF;
}

}  // namespace emu
