// The machine as the resident player's sources see it, for building them natively: a flat
// megabyte of memory for far reads and a port read the test answers. Found before
// src/pc/dos/player/resident/hardware.h by the include path of dos_player_tests.
#pragma once

#include <cstdint>

namespace tarplay {

namespace machine {
inline uint8_t memory[1u << 20];
inline uint8_t (*read_port)(uint16_t port) = nullptr;
}  // namespace machine

inline uint8_t In8(uint16_t port) { return machine::read_port(port); }

inline uint8_t FarPeek8(uint16_t segment, uint16_t offset) {
  return machine::memory[(segment * 16u + offset) & 0xFFFFFu];
}

inline void CopyWords(int16_t* to, const int16_t* from, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) to[i] = from[i];
}

inline void ClearWords(int16_t* to, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) to[i] = 0;
}

}  // namespace tarplay
