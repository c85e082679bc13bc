#include "pc/emu/vga_misc_output.h"

namespace emu {

uint32_t VgaMiscOutput::dot_clock_hz() const {
  const int select = (value_ >> 2) & 3;
  return select == 1 ? kClock28MHz : kClock25MHz;
}

}  // namespace emu
