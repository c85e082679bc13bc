// The window's pacing against a clock the test moves: frames fall due as virtual time passes,
// and a clock that jumps ahead (a suspend) or back starts the pacing again from now.
#include "host/window/pacing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace host {
namespace {

using Clock = Pacing::Clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr uint64_t kFrameUs = 16'683;  // a frame of the tweaked mode, near enough
const Clock::time_point kStart = Clock::time_point() + seconds(1000);

TEST(Pacing, GivenTheClockInStepThenEachFrameFallsDueAsItsVirtualTimePasses) {
  Pacing pacing;
  const uint64_t first_us = 5'000'000;
  EXPECT_EQ(pacing.Next(first_us, kStart).deadline, kStart);
  for (uint64_t n = 1; n <= 3; ++n) {
    // Run early (a few frames back to back): each still falls due at its own time.
    const Pacing::Step step = pacing.Next(first_us + n * kFrameUs, kStart);
    EXPECT_EQ(step.deadline, kStart + std::chrono::microseconds(n * kFrameUs)) << n;
    EXPECT_EQ(step.jumped, Clock::duration::zero());
  }
}

struct Moved {
  const char* what;
  Clock::duration by;    // the clock moves this far beyond the next frame's time
  Clock::duration told;  // the jump told, zero for none
};

class PacingMoved : public ::testing::TestWithParam<Moved> {};

TEST_P(PacingMoved, GivenTheClockMovedThenTheFrameIsDueNowOrAtItsTime) {
  const Moved& moved = GetParam();
  Pacing pacing;
  pacing.Next(0, kStart);
  const Clock::time_point now = kStart + std::chrono::microseconds(kFrameUs) + moved.by;
  const Pacing::Step step = pacing.Next(kFrameUs, now);
  EXPECT_EQ(step.jumped, moved.told) << moved.what;
  const bool rebased = moved.by > Pacing::kMaxLag || moved.by < -Pacing::kMaxLead;
  EXPECT_EQ(step.deadline, rebased ? now : kStart + std::chrono::microseconds(kFrameUs))
      << moved.what;
  // The next frame falls due a frame after this one: no run of frames to catch up, no wait for
  // the time before the jump.
  const Pacing::Step next = pacing.Next(2 * kFrameUs, now);
  EXPECT_EQ(next.deadline, step.deadline + std::chrono::microseconds(kFrameUs)) << moved.what;
  EXPECT_EQ(next.jumped, Clock::duration::zero()) << moved.what;
}

INSTANTIATE_TEST_SUITE_P(Jumps, PacingMoved,
                         ::testing::Values(Moved{"a little late", milliseconds(200), {}},
                                           Moved{"a stall, not told", milliseconds(600), {}},
                                           Moved{"30 s ahead (a suspend)", seconds(30),
                                                 seconds(30)},
                                           Moved{"a little early", -milliseconds(900), {}},
                                           Moved{"5 s back", -seconds(5), -seconds(5)}));

TEST(Pacing, GivenARestartThenTheNextFrameIsDueAtOnceWhateverVirtualTimeDid) {
  Pacing pacing;
  pacing.Next(0, kStart);
  pacing.Restart();
  // Paused for a minute of wall time, with virtual time standing still.
  const Clock::time_point later = kStart + seconds(60);
  const Pacing::Step step = pacing.Next(kFrameUs, later);
  EXPECT_EQ(step.deadline, later);
  EXPECT_EQ(step.jumped, Clock::duration::zero());
  EXPECT_EQ(pacing.Next(2 * kFrameUs, later).deadline, later + std::chrono::microseconds(kFrameUs));
}

}  // namespace
}  // namespace host
