// Virtual time held to the wall clock: each frame falls due when as much wall time has passed
// as virtual time since the pacing started. The clock is steady_clock (CLOCK_MONOTONIC).
#pragma once

#include <chrono>
#include <cstdint>

namespace host {

class Pacing {
 public:
  using Clock = std::chrono::steady_clock;

  // Behind the wall clock by more than this (the window was dragged, the machine was busy):
  // start again from now instead of racing to catch up.
  static constexpr auto kMaxLag = std::chrono::milliseconds(250);
  // Ahead of it by more than this: the clock went back (a suspend, or a clock set by hand
  // where the system's monotonic clock is not one). Waiting for the old deadline would freeze
  // the window; the pacing starts again from now.
  static constexpr auto kMaxLead = std::chrono::seconds(1);
  // Lags from this long on are told as jumps of the clock; shorter ones are ordinary stalls.
  static constexpr auto kToldLag = std::chrono::seconds(2);

  struct Step {
    Clock::time_point deadline;  // when the frame falls due
    // Nonzero when the clock jumped, ahead (positive) or back: the pacing started again from
    // now, and no frames are run to catch up.
    Clock::duration jumped{};
  };

  // The deadline of the frame at virtual time `time_us`, seen at `now`.
  Step Next(uint64_t time_us, Clock::time_point now);

  // The next frame starts the pacing again (after a pause, when virtual time stood still).
  void Restart() { started_ = false; }

 private:
  bool started_ = false;
  Clock::time_point wall_base_;
  uint64_t virtual_base_us_ = 0;
};

}  // namespace host
