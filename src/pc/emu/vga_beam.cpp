#include "pc/emu/vga_beam.h"

#include <algorithm>

namespace emu {
namespace {

constexpr uint64_t kMicrosPerSecond = 1000000;

}  // namespace

uint64_t VgaBeam::DotAt(uint64_t time_us) const {
  return origin_dot_ + (time_us - origin_us_) * timing_.dot_clock_hz / kMicrosPerSecond;
}

uint64_t VgaBeam::TimeOfDot(uint64_t dot) const {
  // Dots before the origin only occur for the line the origin lies in; they map to the origin.
  if (dot <= origin_dot_) return origin_us_;
  const uint64_t clock = timing_.dot_clock_hz;
  return origin_us_ + ((dot - origin_dot_) * kMicrosPerSecond + clock - 1) / clock;
}

// Keeps (now - origin) under a second or so: one second is a whole number of dots.
void VgaBeam::Rebase(uint64_t now_us) {
  const uint64_t seconds = (now_us - origin_us_) / kMicrosPerSecond;
  if (seconds == 0) return;
  origin_us_ += seconds * kMicrosPerSecond;
  origin_dot_ += seconds * timing_.dot_clock_hz;
}

void VgaBeam::Retime(const BeamTiming& timing, uint64_t now_us) {
  int line = 0;
  if (timing_.dot_clock_hz != 0) line = LineAt(now_us);
  timing_ = timing;
  line = std::min<int>(line, static_cast<int>(timing_.lines_per_frame) - 1);
  origin_us_ = now_us;
  origin_dot_ = uint64_t{static_cast<uint32_t>(line)} * timing_.dots_per_line;
  frame_start_dot_ = 0;
  next_line_us_ = 0;  // look again at the next read
  if (!timing_.has_retrace()) {
    next_retrace_us_ = kNever;
    return;
  }
  next_retrace_dot_ = uint64_t{timing_.retrace_start} * timing_.dots_per_line;
  if (static_cast<uint32_t>(line) >= timing_.retrace_start) {
    next_retrace_dot_ += timing_.dots_per_frame();  // this frame's retrace has begun already
  }
  next_retrace_us_ = TimeOfDot(next_retrace_dot_);
}

void VgaBeam::PassRetrace() {
  if (!timing_.has_retrace()) return;
  const uint64_t reached_us = next_retrace_us_;
  next_retrace_dot_ += timing_.dots_per_frame();
  Rebase(reached_us);
  next_retrace_us_ = TimeOfDot(next_retrace_dot_);
}

int VgaBeam::LineAt(uint64_t now_us) {
  Locate(now_us);
  return line_;
}

void VgaBeam::Locate(uint64_t now_us) {
  Rebase(now_us);
  const uint64_t dot = DotAt(now_us);
  const uint64_t per_frame = timing_.dots_per_frame();
  if (dot < frame_start_dot_) frame_start_dot_ = 0;  // after a rebase of a long-idle beam
  frame_start_dot_ += (dot - frame_start_dot_) / per_frame * per_frame;
  const uint64_t in_frame = dot - frame_start_dot_;
  line_ = static_cast<int>(in_frame / timing_.dots_per_line);
  const uint64_t line_start =
      frame_start_dot_ + uint64_t{static_cast<uint32_t>(line_)} * timing_.dots_per_line;
  next_line_us_ = TimeOfDot(line_start + timing_.dots_per_line);
  line_display_end_us_ = TimeOfDot(line_start + timing_.display_dots);
  const uint32_t line = static_cast<uint32_t>(line_);
  line_status_ = 0;
  if (line >= timing_.retrace_start && line < timing_.retrace_end) line_status_ |= kVerticalRetrace;
  if (line >= timing_.display_lines) line_status_ |= kDisplayDisabled;
}

}  // namespace emu
