#include "pc/emu/vga_crtc.h"

namespace emu {
namespace {

// Overflow register 07h: bit 0 vertical total 8, 1 display end 8, 2 retrace start 8,
// 3 blank start 8, 4 line compare 8, 5 vertical total 9, 6 display end 9, 7 retrace start 9.
constexpr uint8_t kLineCompareBit8 = 0x10;

int TenBits(uint8_t low, uint8_t overflow, int bit8, int bit9) {
  return low | ((overflow >> bit8) & 1) << 8 | ((overflow >> bit9) & 1) << 9;
}

bool AffectsTiming(uint8_t index) {
  return index <= 0x07 || index == 0x10 || index == 0x11 || index == 0x12;
}

}  // namespace

// Bit 7 of 11h write-protects 00h-07h, all but the line compare bit of the overflow register.
bool VgaCrtc::Protected(uint8_t index) const {
  return index <= kOverflow && (regs_[kVerticalRetraceEnd] & 0x80) != 0;
}

bool VgaCrtc::WriteData(uint8_t value) {
  const uint8_t index = index_;
  if (index >= kRegisters) return false;
  if (Protected(index)) {
    if (index != kOverflow) return false;
    value = static_cast<uint8_t>((regs_[index] & ~kLineCompareBit8) | (value & kLineCompareBit8));
  }
  const bool changed = regs_[index] != value;
  regs_[index] = value;
  return changed && AffectsTiming(index);
}

uint8_t VgaCrtc::ReadData() const { return index_ < kRegisters ? regs_[index_] : 0xFF; }

int VgaCrtc::vertical_total() const {
  return TenBits(regs_[kVerticalTotal], regs_[kOverflow], 0, 5) + 2;
}

int VgaCrtc::vertical_display() const {
  return TenBits(regs_[kVerticalDisplayEnd], regs_[kOverflow], 1, 6) + 1;
}

int VgaCrtc::vertical_retrace_start() const {
  return TenBits(regs_[kVerticalRetraceStart], regs_[kOverflow], 2, 7);
}

int VgaCrtc::vertical_retrace_end() const {
  const int start = vertical_retrace_start();
  const int distance = ((regs_[kVerticalRetraceEnd] & 0x0F) - start) & 0x0F;
  return start + (distance == 0 ? 16 : distance);
}

int VgaCrtc::line_compare() const {
  return regs_[kLineCompare] | ((regs_[kOverflow] >> 4) & 1) << 8 |
         ((regs_[kMaximumScanLine] >> 6) & 1) << 9;
}

int VgaCrtc::scan_lines_per_row() const {
  const uint8_t msl = regs_[kMaximumScanLine];
  return ((msl & 0x1F) + 1) * ((msl & 0x80) ? 2 : 1);
}

uint16_t VgaCrtc::start_address() const {
  return static_cast<uint16_t>(regs_[kStartAddressHigh] << 8 | regs_[kStartAddressLow]);
}

int VgaCrtc::address_shift() const {
  if (regs_[kUnderlineLocation] & 0x40) return 2;
  return (regs_[kModeControl] & 0x40) ? 0 : 1;
}

}  // namespace emu
