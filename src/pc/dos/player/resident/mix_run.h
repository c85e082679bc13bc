// The mixer's inner loop (entry.S): `count` samples of one voice added into the sum, in groups
// of eight (the last may be shorter) with a look at the vertical retrace before each group when
// `courteous`, so that it
// stops within a few microseconds of a retrace's start. The position (offset, fraction) is
// written back as it stands after the last sample added.
#pragma once

#include <cstdint>

namespace tarplay {

struct MixRunArgs {
  uint16_t segment;  // the sample's bytes at segment:offset
  uint16_t offset;
  uint16_t fraction;
  uint16_t step_whole;  // 0 or 1
  uint16_t step_fraction;
  int16_t multiplier;
  int16_t* sum;  // near: the DOS build's pointers are offsets in DS
  uint16_t count;
  uint16_t courteous;  // 1: stop before a group that starts in a vertical retrace
};
static_assert(sizeof(int16_t*) != 4 || sizeof(MixRunArgs) == 20, "entry.S reads this layout");

constexpr uint16_t MIX_GROUP = 8;  // samples between two looks at the retrace

}  // namespace tarplay

// Returns the samples added: `count`, or fewer when it stopped for a retrace.
extern "C" uint16_t MixRun(tarplay::MixRunArgs* args);
