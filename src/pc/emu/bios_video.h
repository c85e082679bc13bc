// BIOS video, int 10h function 00h: the standard VGA register sets of modes 03h (80 x 25
// colour text) and 13h (320 x 200 x 256), their default palettes, and the clear of video
// memory the BIOS does unless bit 7 of the mode byte is set.
#pragma once

#include <cstdint>

#include "pc/emu/vga.h"

namespace emu {

class BiosVideo {
 public:
  static constexpr uint8_t kTextMode = 0x03;
  static constexpr uint8_t kGraphicsMode = 0x13;
  static constexpr uint8_t kKeepMemory = 0x80;  // mode byte bit 7: do not clear video memory

  // Sets the mode; a mode this BIOS does not know leaves everything as it was and returns
  // false (the VGA BIOS's other modes are not modelled).
  bool SetMode(uint8_t mode_byte, Vga& vga, uint64_t now_us);
  uint8_t mode() const { return mode_; }

 private:
  uint8_t mode_ = kTextMode;
};

}  // namespace emu
