#include "host/sound.h"

namespace host {

const std::vector<int16_t>& SoundTap::Take() {
  // The emulated PC has no sound source yet: it is silent for as long as virtual time ran.
  const uint64_t due = machine_.NowUs() * kWavRateHz / 1000000;
  samples_.assign((due - frames_taken_) * kWavChannels, 0);
  frames_taken_ = due;
  return samples_;
}

std::string SoundTap::TakeInto(WavWriter& wav) {
  const std::vector<int16_t>& samples = Take();
  return wav.Append(samples.data(), samples.size() / kWavChannels);
}

}  // namespace host
