#include "pc/emu/frame_rgba.h"

#include <bit>

namespace emu {

RgbaPalette MakeRgbaPalette(const uint8_t* dac) {
  static_assert(std::endian::native == std::endian::little, "RGBA byte order assumes it");
  RgbaPalette palette;
  for (int i = 0; i < 256; ++i) {
    auto expand = [](uint8_t c) { return uint32_t((c & 0x3F) << 2 | (c & 0x3F) >> 4); };
    palette.colors[i] = expand(dac[i * 3]) | expand(dac[i * 3 + 1]) << 8 |
                        expand(dac[i * 3 + 2]) << 16 | 0xFF000000u;
  }
  return palette;
}

void IndicesToRgba(const uint8_t* indices, size_t count, const RgbaPalette& palette,
                   uint32_t* rgba) {
  const uint32_t* colors = palette.colors;
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    rgba[i] = colors[indices[i]];
    rgba[i + 1] = colors[indices[i + 1]];
    rgba[i + 2] = colors[indices[i + 2]];
    rgba[i + 3] = colors[indices[i + 3]];
  }
  for (; i < count; ++i) rgba[i] = colors[indices[i]];
}

bool FrameToRgba(const Frame& frame, uint32_t* rgba) {
  if (frame.kind != Frame::Kind::Graphics || frame.pixels == nullptr || frame.dac == nullptr) {
    return false;
  }
  const RgbaPalette palette = MakeRgbaPalette(frame.dac);
  IndicesToRgba(frame.pixels, size_t(frame.width) * frame.height, palette, rgba);
  return true;
}

}  // namespace emu
