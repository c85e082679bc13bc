// VGA sequencer: index at 3C4h, data at 3C5h.
#pragma once

#include <cstdint>

namespace emu {

class VgaSequencer {
 public:
  static constexpr uint16_t kIndexPort = 0x3C4;
  static constexpr uint16_t kDataPort = 0x3C5;

  // Register indices.
  static constexpr uint8_t kReset = 0x00;  // bit 0 asynchronous, bit 1 synchronous (0: reset)
  // Bit 0 8-dot chars, bit 3 dot clock / 2, bit 5 screen off.
  static constexpr uint8_t kClockingMode = 0x01;
  static constexpr uint8_t kMapMask = 0x02;  // bits 0-3 planes enabled for CPU writes
  static constexpr uint8_t kCharMapSelect = 0x03;
  // Bit 1 extended memory, bit 2 odd/even off, bit 3 chain-4.
  static constexpr uint8_t kMemoryMode = 0x04;
  static constexpr int kRegisters = 5;

  void WriteIndex(uint8_t index) { index_ = index; }
  uint8_t ReadIndex() const { return index_; }
  // Returns true when the write changed the beam timing (the clocking mode).
  bool WriteData(uint8_t value) {
    const uint8_t index = index_ & kIndexBits;
    if (index >= kRegisters) return false;
    const bool timing = index == kClockingMode && ((regs_[index] ^ value) & kTimingBits) != 0;
    regs_[index] = value;
    if (index == kMemoryMode) planar_ = Planar(regs_);
    return timing;
  }
  uint8_t ReadData() const;
  void Set(uint8_t index, uint8_t value) {
    regs_[index % kRegisters] = value;
    planar_ = Planar(regs_);
  }

  uint8_t map_mask() const { return regs_[kMapMask] & 0x0F; }
  bool chain4() const { return (regs_[kMemoryMode] & 0x08) != 0; }
  bool odd_even() const { return (regs_[kMemoryMode] & 0x04) == 0; }
  // Neither chain-4 nor odd/even: every plane sees the CPU's address as it is. Kept up to date
  // by the writes, since every store of a planar program asks.
  bool planar() const { return planar_; }
  int dots_per_char() const { return (regs_[kClockingMode] & 0x01) ? 8 : 9; }
  bool half_dot_clock() const { return (regs_[kClockingMode] & 0x08) != 0; }

 private:
  // Only the low three index bits are decoded; indices 05h-07h read back FFh.
  static constexpr uint8_t kIndexBits = 0x07;
  static constexpr uint8_t kTimingBits = 0x09;  // the clocking mode's 8-dot and half-clock bits

  static constexpr bool Planar(const uint8_t (&regs)[kRegisters]) {
    return (regs[kMemoryMode] & 0x0C) == 0x04;
  }

  uint8_t index_ = 0;
  uint8_t regs_[kRegisters] = {0x03, 0x00, 0x03, 0x00, 0x02};  // mode 03h
  bool planar_ = Planar(regs_);
};

}  // namespace emu
