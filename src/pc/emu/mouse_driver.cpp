// The int 33h mouse driver: the virtual screen of the current mode, a pointer clamped into the
// ranges the program sets, and mickeys turned into pointer units with the remainders kept.
#include "pc/emu/mouse_driver.h"

#include <algorithm>
#include <cstdint>

namespace emu {
namespace {

// Int 33h function numbers (AX).
constexpr uint16_t kReset = 0x0000;
constexpr uint16_t kShowPointer = 0x0001;
constexpr uint16_t kHidePointer = 0x0002;
constexpr uint16_t kGetPosition = 0x0003;
constexpr uint16_t kSetPosition = 0x0004;
constexpr uint16_t kSetHorizontalRange = 0x0007;
constexpr uint16_t kSetVerticalRange = 0x0008;

constexpr uint16_t kDriverInstalled = 0xFFFF;
constexpr uint16_t kButtonCount = 2;

// The driver's hide counter is a word; it stops there rather than wrap back to shown.
constexpr int kLowestCursorLevel = INT16_MIN;

// Coordinates in the driver's registers are signed words.
int Signed(uint16_t value) { return static_cast<int16_t>(value); }

// The bottom of the virtual screen a reset sets up: every mode is 640 units wide, and as tall
// as its pixel rows, except that the text and CGA modes count 200 (8 units per text row).
int VirtualScreenMaxY(uint8_t video_mode) {
  switch (video_mode) {
    case 0x0F:
    case 0x10:
      return 349;
    case 0x11:
    case 0x12:
      return 479;
    default:
      return 199;
  }
}

// Moves `position` by `mickeys` at `mickeys_per_8` mickeys per 8 units, keeping in `rest` the
// mickeys that did not make a whole unit, so slow motion adds up.
void Move(int& position, int& rest, int mickeys, int mickeys_per_8, int min, int max) {
  const int64_t scaled = static_cast<int64_t>(rest) + static_cast<int64_t>(mickeys) * 8;
  const int64_t units = scaled / mickeys_per_8;
  rest = static_cast<int>(scaled % mickeys_per_8);
  position = static_cast<int>(std::clamp<int64_t>(position + units, min, max));
}

}  // namespace

void MouseDriver::Call(pc::Regs& regs, uint8_t video_mode) {
  switch (regs.ax) {
    case kReset:
      Reset(video_mode);
      regs.ax = kDriverInstalled;
      regs.bx = kButtonCount;
      return;
    case kShowPointer:
      cursor_level_ = std::min(cursor_level_ + 1, 0);
      return;
    case kHidePointer:
      cursor_level_ = std::max(cursor_level_ - 1, kLowestCursorLevel);
      return;
    case kGetPosition:
      regs.bx = buttons_;
      regs.cx = static_cast<uint16_t>(x_);
      regs.dx = static_cast<uint16_t>(y_);
      return;
    case kSetPosition:
      x_ = Signed(regs.cx);
      y_ = Signed(regs.dx);
      ClampPosition();
      ++positions_set_;
      return;
    case kSetHorizontalRange:
      min_x_ = std::min(Signed(regs.cx), Signed(regs.dx));
      max_x_ = std::max(Signed(regs.cx), Signed(regs.dx));
      ClampPosition();
      return;
    case kSetVerticalRange:
      min_y_ = std::min(Signed(regs.cx), Signed(regs.dx));
      max_y_ = std::max(Signed(regs.cx), Signed(regs.dx));
      ClampPosition();
      return;
    default:
      return;  // a function this driver does not have changes nothing
  }
}

void MouseDriver::Reset(uint8_t video_mode) {
  min_x_ = 0;
  max_x_ = 639;
  min_y_ = 0;
  max_y_ = VirtualScreenMaxY(video_mode);
  x_ = (max_x_ + 1) / 2;
  y_ = (max_y_ + 1) / 2;
  mickey_rest_x_ = 0;
  mickey_rest_y_ = 0;
  cursor_level_ = -1;
  // The buttons are the hardware's state; a reset does not release them.
}

void MouseDriver::ClampPosition() {
  x_ = std::clamp(x_, min_x_, max_x_);
  y_ = std::clamp(y_, min_y_, max_y_);
}

void MouseDriver::Motion(int dx_mickeys, int dy_mickeys) {
  Move(x_, mickey_rest_x_, dx_mickeys, kMickeysPer8X, min_x_, max_x_);
  Move(y_, mickey_rest_y_, dy_mickeys, kMickeysPer8Y, min_y_, max_y_);
}

void MouseDriver::Button(int button, bool down) {
  if (button < 0 || button >= kButtonCount) return;
  const uint16_t bit = static_cast<uint16_t>(1u << button);
  buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
}

}  // namespace emu
