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

VgaBeam::Scaled VgaBeam::ScaledDots(uint64_t dots) const {
  const uint64_t scaled = dots * kMicrosPerSecond;
  return {scaled / timing_.dot_clock_hz, static_cast<uint32_t>(scaled % timing_.dot_clock_hz)};
}

// Keeps (now - origin) under a second or so: one second is a whole number of dots.
void VgaBeam::Rebase(uint64_t now_us) {
  const uint64_t seconds = (now_us - origin_us_) / kMicrosPerSecond;
  if (seconds == 0) return;
  origin_us_ += seconds * kMicrosPerSecond;
  origin_dot_ += seconds * timing_.dot_clock_hz;
}

void VgaBeam::Retime(const BeamTiming& timing, uint64_t now_us) {
  uint32_t line = 0;
  if (timing_.dot_clock_hz != 0) line = static_cast<uint32_t>(LineAt(now_us));
  timing_ = timing;
  line = std::min(line, timing_.lines_per_frame - 1);
  origin_us_ = now_us;
  origin_dot_ = uint64_t{line} * timing_.dots_per_line;
  runs_stale_ = true;
  steady_until_us_ = 0;  // the next read finds its run
  if (!timing_.has_retrace()) {
    next_retrace_us_ = kNever;
    return;
  }
  next_retrace_dot_ = uint64_t{timing_.retrace_start} * timing_.dots_per_line;
  if (line >= timing_.retrace_start) {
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
  Rebase(now_us);
  const uint64_t in_frame = DotAt(now_us) % timing_.dots_per_frame();
  return static_cast<int>(in_frame / timing_.dots_per_line);
}

uint8_t VgaBeam::LineStatus(uint32_t line) const {
  uint8_t status = 0;
  if (line >= timing_.retrace_start && line < timing_.retrace_end) status |= kVerticalRetrace;
  if (line >= timing_.display_lines) status |= kDisplayDisabled;
  return status;
}

// The status changes only where a line begins or its display part ends.
void VgaBeam::BuildRuns() {
  runs_stale_ = false;
  runs_.clear();
  const uint32_t per_line = timing_.dots_per_line;
  const uint32_t display_dots = timing_.display_dots;
  for (uint32_t line = 0; line < timing_.lines_per_frame; ++line) {
    const uint64_t start_dot = uint64_t{line} * per_line;
    const uint8_t status = LineStatus(line);
    if (display_dots > 0) AddRun(start_dot + display_dots, status);
    if (display_dots < per_line) AddRun(start_dot + per_line, status | kDisplayDisabled);
  }
  uint64_t start_dot = 0;
  for (Run& run : runs_) {
    run.length = ScaledDots(run.end_dot - start_dot);
    start_dot = run.end_dot;
  }
}

void VgaBeam::AddRun(uint64_t end_dot, uint8_t status) {
  if (!runs_.empty() && runs_.back().status == status) {
    runs_.back().end_dot = end_dot;
  } else {
    runs_.push_back({end_dot, {}, status});
  }
}

void VgaBeam::LocateFromScratch(uint64_t now_us) {
  if (runs_stale_) BuildRuns();
  Rebase(now_us);
  const uint64_t dot = DotAt(now_us);
  const uint64_t in_frame = dot % timing_.dots_per_frame();
  const auto run = std::upper_bound(runs_.begin(), runs_.end(), in_frame,
                                    [](uint64_t d, const Run& r) { return d < r.end_dot; });
  run_ = static_cast<size_t>(run - runs_.begin());
  // The run ends after `dot`, so after the origin: its scaled time is positive.
  run_origin_us_ = origin_us_;
  run_end_ = ScaledDots(dot - in_frame + run->end_dot - origin_dot_);
  status_ = run->status;
  steady_until_us_ = TimeOf(run_end_);
}

}  // namespace emu
