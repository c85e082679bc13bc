// VGA graphics controller: index at 3CEh, data at 3CFh. It shapes every CPU access to the
// planes: the write modes, the logic unit, the bit mask, the latches and the read modes.
#pragma once

#include <cstdint>

namespace emu {

class VgaGraphics {
 public:
  static constexpr uint16_t kIndexPort = 0x3CE;
  static constexpr uint16_t kDataPort = 0x3CF;

  // Register indices.
  static constexpr uint8_t kSetReset = 0x00;        // bits 0-3 the value written per plane
  static constexpr uint8_t kEnableSetReset = 0x01;  // bits 0-3 planes taking set/reset in mode 0
  static constexpr uint8_t kColorCompare = 0x02;    // bits 0-3 the colour read mode 1 looks for
  // Bits 0-2 rotate count, 3-4 function (0 move, 1 AND, 2 OR, 3 XOR).
  static constexpr uint8_t kDataRotate = 0x03;
  static constexpr uint8_t kReadMapSelect = 0x04;  // bits 0-1 the plane read mode 0 returns
  // Bits 0-1 write mode, 3 read mode, 4 odd/even, 6 256-colour shift.
  static constexpr uint8_t kMode = 0x05;
  static constexpr uint8_t kMisc = 0x06;  // bit 0 graphics, 1 chain odd/even, 2-3 memory map
  static constexpr uint8_t kColorDontCare = 0x07;  // bits 0-3 planes read mode 1 compares
  static constexpr uint8_t kBitMask = 0x08;        // bits kept from the data (1) or the latches (0)
  static constexpr int kRegisters = 9;

  void WriteIndex(uint8_t index) { index_ = index; }
  uint8_t ReadIndex() const { return index_; }
  void WriteData(uint8_t value) {
    const uint8_t index = index_ & kIndexBits;
    if (index < kRegisters) {
      regs_[index] = value;
      plain_writes_ = PlainWrites(regs_);
    }
  }
  uint8_t ReadData() const;
  void Set(uint8_t index, uint8_t value) {
    regs_[index % kRegisters] = value;
    plain_writes_ = PlainWrites(regs_);
  }

  // The four plane bytes a CPU write of `value` produces, plane p in byte p, given the
  // latches from the last read.
  uint32_t WriteValue(uint8_t value, uint32_t latches) const;
  // What a CPU read returns, given the four plane bytes now loaded into the latches.
  uint8_t ReadValue(uint32_t latches, int plane) const;

  // Write mode 0 with no rotation, logic function, set/reset or bit mask: a CPU byte lands
  // on the enabled planes as it is. Kept up to date by the writes, since every store asks.
  bool plain_writes() const { return plain_writes_; }
  int read_map() const { return regs_[kReadMapSelect] & 3; }
  bool graphics_mode() const { return (regs_[kMisc] & 0x01) != 0; }
  // The CPU window: 0 A0000h-BFFFFh, 1 A0000h (64 KiB), 2 B0000h (32 KiB), 3 B8000h (32 KiB).
  int memory_map() const { return (regs_[kMisc] >> 2) & 3; }

 private:
  static constexpr uint8_t kIndexBits = 0x0F;  // the index bits decoded
  static constexpr bool PlainWrites(const uint8_t (&regs)[kRegisters]) {
    return (regs[kMode] & 3) == 0 && (regs[kDataRotate] & 0x1F) == 0 &&
           (regs[kEnableSetReset] & 0x0F) == 0 && regs[kBitMask] == 0xFF;
  }

  uint8_t index_ = 0;
  uint8_t regs_[kRegisters] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF};  // mode 03h
  bool plain_writes_ = PlainWrites(regs_);
};

}  // namespace emu
