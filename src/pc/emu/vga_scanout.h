// What the display shows: walks video memory as the CRTC does for the visible area and turns
// it into palette indices, one byte per pixel, row-major. 256-colour modes only; the text
// mode hands its cells over as they stand.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/emu/vga_crtc.h"
#include "pc/emu/vga_memory.h"

namespace emu {

class VgaScanout {
 public:
  // 256-colour graphics: one pixel per two dots, so four pixels per 8-dot character clock,
  // one from each plane.
  static constexpr int kPixelsPerCharClock = 4;

  // Fills pixels() from memory; returns false when the visible area is empty.
  bool Build(const VgaCrtc& crtc, const VgaMemory& memory);

  int width() const { return width_; }
  int height() const { return height_; }
  // Valid until video memory or the CRTC next changes.
  const uint8_t* pixels() const { return direct_ != nullptr ? direct_ : pixels_.data(); }

 private:
  void BuildRow(uint8_t* out, uint16_t row_address, int shift, bool wrap13,
                const VgaMemory& memory) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  const uint8_t* direct_ = nullptr;  // the pixels where they lie in video memory
};

}  // namespace emu
