// Something that makes sound in step with the machine, such as a resident music player.
#pragma once

#include <cstddef>
#include <cstdint>

namespace emu {

class SoundSource {
 public:
  static constexpr uint32_t kRateHz = 44100;

  virtual ~SoundSource() = default;
  // Fills `frames` stereo frames (left, right interleaved) at kRateHz, continuing where the
  // last call ended. The mixer calls it in virtual-time order, up to the machine's present.
  virtual void Render(int16_t* stereo, size_t frames) = 0;
};

}  // namespace emu
