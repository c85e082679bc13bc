// A four-channel ProTracker song as the score describes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modgen {

enum class Wave { Pulse, Saw, Triangle, Kick, Snare, Hat };

struct Instrument {
  std::string name;
  Wave wave = Wave::Pulse;
  int volume = 64;        // 0-64
  int duty_percent = 50;  // pulse only
  int cycle = 32;         // samples per period of a looped wave
  int vibrato = 0;        // effect 4 parameter on the held rows of long notes, 0 for none
};

inline constexpr int kRows = 64;
inline constexpr int kChannels = 4;
inline constexpr int kNoteCount = 36;  // C-1 ... B-3

struct Cell {
  int note = -1;       // 0 = C-1 ... 35 = B-3, -1 for none
  int instrument = 0;  // 1-based, 0 for none
  int effect = 0;
  int param = 0;
};

struct Pattern {
  std::string name;
  std::array<std::array<Cell, kChannels>, kRows> rows{};
};

struct Song {
  std::string title;
  int speed = 6;                      // ticks per row
  static constexpr int kTempo = 125;  // ProTracker's default BPM: 50 ticks per second
  std::vector<Instrument> instruments;
  std::vector<Pattern> patterns;
  std::vector<int> order;  // pattern indices

  // Playing time of the order list once through, in milliseconds.
  int64_t DurationMs() const {
    return static_cast<int64_t>(order.size()) * kRows * speed * 2500 / kTempo;
  }
};

}  // namespace modgen
