#include "instruments.h"

#include <algorithm>
#include <cmath>

namespace modgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 100.0;  // of 127: headroom for four channels at full volume

int8_t Clip(double value) {
  return static_cast<int8_t>(std::clamp(std::lround(value), -127L, 127L));
}

// A fixed linear congruential generator, so every build draws the same noise.
class Noise {
 public:
  double Next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<double>((state_ >> 16) & 0x7FFF) / 16383.5 - 1.0;
  }

 private:
  uint32_t state_ = 20261220u;
};

Sample Looped(std::vector<int8_t> cycle) {
  Sample sample;
  sample.loop_length = static_cast<int>(cycle.size());
  sample.data = std::move(cycle);
  return sample;
}

Sample Cycle(const Instrument& instrument) {
  const int n = instrument.cycle;
  std::vector<int8_t> cycle(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double phase = static_cast<double>(i) / n;
    double value = 0;
    switch (instrument.wave) {
      case Wave::Pulse:
        value = phase * 100 < instrument.duty_percent ? kPeak : -kPeak;
        break;
      case Wave::Saw:
        value = kPeak * (2 * phase - 1);
        break;
      default:  // triangle
        value = kPeak * (phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
        break;
    }
    cycle[static_cast<size_t>(i)] = Clip(value);
  }
  return Looped(std::move(cycle));
}

// A one-shot drum of `seconds`, its first word silent as ProTracker's one-shots are.
Sample Drum(const Instrument& instrument, double seconds) {
  Noise noise;
  const int length = static_cast<int>(seconds * kDrumRateHz) & ~1;
  Sample sample;
  sample.data.assign(static_cast<size_t>(length), 0);
  double phase = 0, previous = 0;
  for (int i = 2; i < length; ++i) {
    double t = i / kDrumRateHz;
    double value = 0;
    if (instrument.wave == Wave::Kick) {
      double frequency = 45 + 115 * std::exp(-t * 30);  // pitch falls from 160 to 45 Hz
      phase += 2 * kPi * frequency / kDrumRateHz;
      value = std::sin(phase) * std::exp(-t * 14) * 1.2;
    } else if (instrument.wave == Wave::Snare) {
      phase += 2 * kPi * 185 / kDrumRateHz;
      value = noise.Next() * std::exp(-t * 22) * 0.8 + std::sin(phase) * std::exp(-t * 35) * 0.5;
    } else {  // hat: differenced noise keeps only the hiss
      double white = noise.Next();
      value = (white - previous) * 0.6 * std::exp(-t * 70);
      previous = white;
    }
    sample.data[static_cast<size_t>(i)] = Clip(value * kPeak);
  }
  return sample;
}

}  // namespace

Sample Synthesize(const Instrument& instrument) {
  switch (instrument.wave) {
    case Wave::Kick:
      return Drum(instrument, 0.20);
    case Wave::Snare:
      return Drum(instrument, 0.18);
    case Wave::Hat:
      return Drum(instrument, 0.06);
    default:
      return Cycle(instrument);
  }
}

}  // namespace modgen
