// The beam and input status register 1 (3DAh, or 3BAh with monochrome addressing). The
// beam's position follows from the virtual clock and the timing registers: the dot clock,
// the character width, the horizontal and vertical totals, the display ends and the
// vertical retrace lines. Bit 3 of the status is set exactly while the beam is on a
// vertical retrace line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emu {

struct BeamTiming {
  uint32_t dot_clock_hz = 0;
  uint32_t dots_per_line = 0;
  uint32_t lines_per_frame = 0;
  uint32_t display_dots = 0;  // dots of a line inside the display area
  uint32_t display_lines = 0;
  uint32_t retrace_start = 0;  // first vertical retrace line
  uint32_t retrace_end = 0;    // first line after the retrace

  uint64_t dots_per_frame() const { return uint64_t{dots_per_line} * lines_per_frame; }
  bool has_retrace() const { return retrace_start < lines_per_frame; }
};

class VgaBeam {
 public:
  static constexpr uint16_t kColorStatusPort = 0x3DA;
  static constexpr uint16_t kMonoStatusPort = 0x3BA;
  // Input status 1: bit 0 display disabled (outside the display area), bit 3 vertical retrace.
  static constexpr uint8_t kDisplayDisabled = 0x01;
  static constexpr uint8_t kVerticalRetrace = 0x08;
  static constexpr uint64_t kNever = UINT64_MAX;

  // Takes new timing at `now_us`; the beam stays on the line it was on (the last line if the
  // new frame is shorter) and restarts that line.
  void Retime(const BeamTiming& timing, uint64_t now_us);

  // Input status 1 at `now_us` (times only move on). The value read holds until
  // steady_until_us(), so a program polling it costs a compare a read.
  uint8_t ReadStatus(uint64_t now_us) {
    if (now_us >= steady_until_us_) FindStatus(now_us);
    return status_;
  }
  // The first microsecond after the last read at which the status may read otherwise.
  uint64_t steady_until_us() const { return steady_until_us_; }
  int LineAt(uint64_t now_us);

  // When the next vertical retrace begins, kNever with no retrace line in the frame.
  uint64_t next_retrace_us() const { return next_retrace_us_; }
  // The beam has reached the retrace start: schedules the next one.
  void PassRetrace();

 private:
  // A time as dots scaled to microseconds: whole microseconds and the remainder in
  // dot-clock units, so adding a run's length needs no division.
  struct Scaled {
    uint64_t us = 0;
    uint32_t rest = 0;  // below dot_clock_hz, itself below 2^31
  };
  // The frame as runs of dots over which the status holds: where each ends, counted from
  // the frame's first dot, and its length.
  struct Run {
    uint64_t end_dot = 0;
    Scaled length;
    uint8_t status = 0;
  };

  uint64_t DotAt(uint64_t time_us) const;
  uint64_t TimeOfDot(uint64_t dot) const;  // the first microsecond at or after the dot
  uint64_t TimeOf(Scaled scaled) const { return run_origin_us_ + scaled.us + (scaled.rest != 0); }
  Scaled Plus(Scaled a, Scaled b) const {
    // No overflow: both rests are below 2^31. No branch either: whether a run's end
    // carries into the next microsecond changes from run to run.
    const uint32_t rest = a.rest + b.rest;
    const uint32_t carry = rest >= timing_.dot_clock_hz;
    return {a.us + b.us + carry, rest - carry * timing_.dot_clock_hz};
  }
  Scaled ScaledDots(uint64_t dots) const;
  uint8_t LineStatus(uint32_t line) const;
  void AddRun(uint64_t end_dot, uint8_t status);
  void BuildRuns();
  // The current run has ended: the common case is a poll in the next one, a few additions.
  // A poll after a longer pause finds its run by division.
  void FindStatus(uint64_t now_us) {
    if (runs_stale_) {
      LocateFromScratch(now_us);
      return;
    }
    if (++run_ == runs_.size()) run_ = 0;
    const Run& run = runs_[run_];
    run_end_ = Plus(run_end_, run.length);
    status_ = run.status;
    steady_until_us_ = TimeOf(run_end_);
    if (now_us >= steady_until_us_) LocateFromScratch(now_us);
  }
  void LocateFromScratch(uint64_t now_us);
  void Rebase(uint64_t now_us);

  BeamTiming timing_;
  // Dots count from `origin_dot_` at `origin_us_`; both move on in whole seconds so the
  // products stay small and exact. Dot 0 is the first dot of a frame.
  uint64_t origin_us_ = 0;
  uint64_t origin_dot_ = 0;
  uint64_t next_retrace_dot_ = 0;
  uint64_t next_retrace_us_ = kNever;
  std::vector<Run> runs_;
  // The timing moved since the runs were built. A mode set writes a dozen timing registers
  // with no status read between them: the runs are built once, at the first read after.
  bool runs_stale_ = true;
  // The run the status last read lies in and when it ends, scaled from `run_origin_us_`.
  size_t run_ = 0;
  uint64_t run_origin_us_ = 0;
  Scaled run_end_;
  uint8_t status_ = 0;
  uint64_t steady_until_us_ = 0;
};

}  // namespace emu
