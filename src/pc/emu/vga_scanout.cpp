#include "pc/emu/vga_scanout.h"

#include <cstring>

namespace emu {
namespace {

// The address counter as the planes see it: in word mode it is rotated left by one (bit 13
// or bit 15 comes round into bit 0), in doubleword mode by two.
uint16_t PlaneAddress(uint16_t counter, int shift, bool wrap13) {
  switch (shift) {
    case 1: {
      const int top = wrap13 ? 13 : 15;
      return static_cast<uint16_t>(counter << 1 | ((counter >> top) & 1));
    }
    case 2:
      return static_cast<uint16_t>(counter << 2 | counter >> 14);
    default:
      return counter;
  }
}

}  // namespace

bool VgaScanout::Build(const VgaCrtc& crtc, const VgaMemory& memory) {
  const int char_clocks = crtc.horizontal_display();
  const int scan_lines = crtc.vertical_display();
  const int per_row = crtc.scan_lines_per_row();
  width_ = char_clocks * kPixelsPerCharClock;
  height_ = scan_lines / per_row;
  if (height_ == 0) return false;
  const int shift = crtc.address_shift();
  const bool wrap13 = crtc.word_wrap_bit13();
  const int split = crtc.line_compare();
  const int step = crtc.row_words();
  // Byte mode with rows that follow one another (the unchained 360 x 480 mode): the visible
  // area already lies in memory as the frame's pixels, nothing to copy.
  const size_t area = size_t(width_) * size_t(height_);
  const size_t first = size_t(crtc.start_address()) * 4;
  if (shift == 0 && per_row == 1 && step * kPixelsPerCharClock == width_ && split >= scan_lines &&
      first + area <= size_t(VgaMemory::kPlaneBytes) * 4) {
    direct_ = memory.interleaved() + first;
    return true;
  }
  direct_ = nullptr;
  pixels_.resize(area);
  for (int y = 0; y < height_; ++y) {
    // Each pixel row is scanned `per_row` times; its first scan line decides its address.
    // From the line after the line compare the counter restarts at address 0 (split screen).
    const int line = y * per_row;
    uint32_t counter;
    if (line > split) {
      counter = uint32_t((line - split - 1) / per_row) * uint32_t(step);
    } else {
      counter = crtc.start_address() + uint32_t(y) * uint32_t(step);
    }
    BuildRow(&pixels_[size_t(y) * size_t(width_)], static_cast<uint16_t>(counter), shift, wrap13,
             memory);
  }
  return true;
}

void VgaScanout::BuildRow(uint8_t* out, uint16_t row_address, int shift, bool wrap13,
                          const VgaMemory& memory) const {
  const int char_clocks = width_ / kPixelsPerCharClock;
  const uint8_t* planes = memory.interleaved();
  // Byte mode: consecutive character clocks fetch consecutive addresses, whose four plane
  // bytes lie side by side: the row is one copy (two where it wraps at 64 KiB).
  if (shift == 0) {
    const int before_wrap = 0x10000 - row_address;
    const int first = char_clocks < before_wrap ? char_clocks : before_wrap;
    std::memcpy(out, planes + size_t(row_address) * 4, size_t(first) * 4);
    if (first < char_clocks) std::memcpy(out + first * 4, planes, size_t(char_clocks - first) * 4);
    return;
  }
  for (int i = 0; i < char_clocks; ++i) {
    const uint16_t address = PlaneAddress(static_cast<uint16_t>(row_address + i), shift, wrap13);
    std::memcpy(out + i * 4, planes + size_t(address) * 4, 4);
  }
}

}  // namespace emu
