// Synthesizes the samples of the score's instruments: looped single-cycle waves for the
// melodic voices, one-shot drums. Deterministic: the noise comes from a fixed generator.
#pragma once

#include <cstdint>
#include <vector>

#include "song.h"

namespace modgen {

struct Sample {
  std::vector<int8_t> data;  // even length
  int loop_start = 0;        // bytes; a one-shot sample has loop_length 2 at 0
  int loop_length = 2;
};

// Drums are recorded at the rate ProTracker plays C-2 (period 428): 7093789.2 / 856 Hz.
inline constexpr double kDrumRateHz = 8287.1;

Sample Synthesize(const Instrument& instrument);

}  // namespace modgen
