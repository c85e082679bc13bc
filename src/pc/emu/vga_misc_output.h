// VGA miscellaneous output register: written at 3C2h, read back at 3CCh.
#pragma once

#include <cstdint>

namespace emu {

class VgaMiscOutput {
 public:
  static constexpr uint16_t kWritePort = 0x3C2;
  static constexpr uint16_t kReadPort = 0x3CC;

  // The two crystals of the IBM VGA. Selects 2 and 3 are external clocks on that card; they
  // run here at the 25.175 MHz rate (unverified what a real card shows).
  static constexpr uint32_t kClock25MHz = 25175000;
  static constexpr uint32_t kClock28MHz = 28322000;

  // Bits: 0 I/O address select (1: CRTC at 3D4h, status at 3DAh; 0: 3B4h, 3BAh),
  // 1 video RAM enable, 2-3 clock select, 5 odd/even page, 6 hsync polarity, 7 vsync polarity.
  void Write(uint8_t value) { value_ = value; }
  uint8_t Read() const { return value_; }

  bool color_io() const { return (value_ & 0x01) != 0; }
  bool ram_enabled() const { return (value_ & 0x02) != 0; }
  uint32_t dot_clock_hz() const;

 private:
  uint8_t value_ = 0x67;  // as mode 03h leaves it
};

}  // namespace emu
