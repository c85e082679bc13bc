// The highlight bar: the current item's line, saved, recoloured and drawn back over itself.
#include "app/highlight_bar.h"

#include <cstdint>

#include "app/menu_screen.h"
#include "input/keyboard.h"
#include "pc/pc.h"
#include "text/glyph.h"
#include "video/planar.h"
#include "video/retrace.h"

BarState bar;

namespace {

constexpr uint16_t BAR_STEP = 14;  // one item line

uint16_t PixelAddress(uint16_t x, uint16_t y) {
  return static_cast<uint16_t>(y * ROW_BYTES + (x >> 2));
}

// Writes a buffer of the bar's layout to the screen at (bar_x, bar_y), every pixel: the bar has
// no transparent value.
void WriteBarPixels(const uint8_t* source) {
  uint16_t i = 0;
  for (uint16_t r = 0; r < BAR_HEIGHT; ++r) {
    const uint16_t y = static_cast<uint16_t>(menu.bar_y + r);
    for (uint16_t c = 0; c < BAR_WIDTH; ++c) {
      const uint16_t x = static_cast<uint16_t>(menu.bar_x + c);
      SetMapMask(PlaneMaskTable[x]);
      pc::VideoStore(PixelAddress(x, y), source[i]);
      ++i;
    }
  }
}

}  // namespace

void SaveBarBackground() {
  uint16_t i = 0;
  for (uint16_t r = 0; r < BAR_HEIGHT; ++r) {
    const uint16_t y = static_cast<uint16_t>(menu.bar_y + r);
    for (uint16_t c = 0; c < BAR_WIDTH; ++c) {
      const uint16_t x = static_cast<uint16_t>(menu.bar_x + c);
      // Read Map Select picks the one plane a load returns.
      SelectReadPlane(x);
      bar.bar_background[i] = pc::VideoLoad(PixelAddress(x, y));
      ++i;
    }
  }
}

void BuildBarImage() {
  // Only the ink value is recognised: a background pixel of 5Fh turns 5Eh like text does.
  for (uint16_t i = 0; i < BAR_WIDTH * BAR_HEIGHT; ++i) {
    bar.bar_image[i] = bar.bar_background[i] == INK_COLOR ? BAR_INK_COLOR : BAR_COLOR;
  }
}

void DrawBarImage() { WriteBarPixels(bar.bar_image); }

void RestoreBarBackground() { WriteBarPixels(bar.bar_background); }

void MoveBarDown() {
  if (menu.current_item == menu.item_count) {
    return;
  }
  ++menu.current_item;
  RestoreBarBackground();
  menu.bar_y = static_cast<uint16_t>(menu.bar_y + BAR_STEP);
  WaitRetraceEnd();
  SaveBarBackground();
  BuildBarImage();
  WaitRetraceEnd();
  DrawBarImage();
  WaitRetraceEnd();
}

void MoveBarUp() {
  if (menu.current_item == 1) {
    return;
  }
  --menu.current_item;
  RestoreBarBackground();
  menu.bar_y = static_cast<uint16_t>(menu.bar_y - BAR_STEP);
  WaitRetraceEnd();
  SaveBarBackground();
  BuildBarImage();
  WaitRetraceEnd();
  DrawBarImage();
  WaitRetraceEnd();
}

void PollBarKeys() {
  // Two reads of the port: the byte may change between them, and each is judged on its own.
  if (ReadScancode() == SCAN_DOWN) {
    MoveBarDown();
  }
  if (ReadScancode() == SCAN_UP) {
    MoveBarUp();
  }
}
