#include "pc/emu/frame_rgba.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The conversion is bound by one table load per pixel. Eight lookups go out as two 16-byte
// stores, streamed past the cache when the output is aligned: the host reads the frame once,
// later, to upload it.
void IndicesToRgba(const uint8_t* indices, size_t count, const RgbaPalette& palette,
                   uint32_t* rgba) {
  const uint32_t* colors = palette.colors;
  size_t i = 0;
#if defined(__SSE2__)
  auto quad = [colors](const uint8_t* in) {
    const __m128i a = _mm_cvtsi32_si128(int(colors[in[0]]));
    const __m128i b = _mm_cvtsi32_si128(int(colors[in[1]]));
    const __m128i c = _mm_cvtsi32_si128(int(colors[in[2]]));
    const __m128i d = _mm_cvtsi32_si128(int(colors[in[3]]));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
  };
  if (reinterpret_cast<uintptr_t>(rgba) % 16 == 0) {
    for (; i + 8 <= count; i += 8) {
      _mm_stream_si128(reinterpret_cast<__m128i*>(rgba + i), quad(indices + i));
      _mm_stream_si128(reinterpret_cast<__m128i*>(rgba + i + 4), quad(indices + i + 4));
    }
    _mm_sfence();
  } else {
    for (; i + 8 <= count; i += 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba + i), quad(indices + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba + i + 4), quad(indices + i + 4));
    }
  }
#endif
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
