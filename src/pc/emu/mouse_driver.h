// The mouse driver behind int 33h: functions 0-4, 7 and 8 with a real driver's ranges,
// clamping and min/max exchange. Motion arrives in mickeys.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace emu {

class MouseDriver {
 public:
  // `video_mode` is the BIOS mode at the call, which sets the reset's ranges.
  void Call(pc::Regs& regs, uint8_t video_mode);
  void Motion(int dx_mickeys, int dy_mickeys);
  void Button(int button, bool down);

  int x() const { return x_; }
  int y() const { return y_; }
  // Counts position requests (function 4), so a host can follow the program's moves.
  uint64_t positions_set() const { return positions_set_; }
  bool pointer_shown() const { return cursor_level_ == 0; }  // the driver's own pointer

  // Mickeys per 8 units of pointer motion, the driver's defaults (function 0Fh).
  static constexpr int kMickeysPer8X = 8;
  static constexpr int kMickeysPer8Y = 16;

 private:
  void Reset(uint8_t video_mode);
  void ClampPosition();
  int x_ = 320, y_ = 100;  // where the reset the driver makes when it loads leaves it
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  int mickey_rest_x_ = 0, mickey_rest_y_ = 0;
  int cursor_level_ = -1;  // shown when 0
  uint16_t buttons_ = 0;
  uint64_t positions_set_ = 0;
};

}  // namespace emu
