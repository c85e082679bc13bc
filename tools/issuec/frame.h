// The lamp (lamp.txt) and the frame. lamp.txt draws one lamp of the indicator strip: 30 rows of
// 11 pixels (strip rows 1-30 of lamp columns 8 + 14k ... 18 + 14k), '.' the strip's colour 00h,
// 'o' the glass (drawn in the lamp's own colour 90h + k), '#' the outline (8Eh); '%' starts a
// comment line. The frame's eight pieces follow from the bevel rule and are computed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "diagnostics.h"
#include "source.h"

namespace issuec {

inline constexpr int LAMP_WIDTH = 11;
inline constexpr int LAMP_ROWS = 30;  // strip rows 1-30
inline constexpr int LAMP_GLASS_PIXELS = 109;
inline constexpr int STRIP_WIDTH = 320;
inline constexpr int STRIP_HEIGHT = 32;

struct Frame {
  std::vector<uint8_t> top_bar, bottom_bar;                  // 320 x 9
  std::vector<uint8_t> left_upper, left_middle, left_lower;  // 6 x 109, 6 x 100, 6 x 109
  std::vector<uint8_t> right_upper, right_middle, right_lower;
  std::vector<uint8_t> indicator_strip;  // 320 x 32
};

// The colour of the frame ring at screen pixel (x, y): 88h + min(h, v).
uint8_t RingColor(int x, int y);

// Parses and checks the lamp: glass of exactly 109 pixels in strip rows 2-23 spanning at most 9
// columns; a 5-pixel base in rows 24-28 and a 3-pixel tip in rows 29-30; nothing else.
// Returns the strip, 20 lamps side by side.
std::vector<uint8_t> ParseLamp(const SourceFile& source, Diagnostics& diagnostics);

Frame BuildFrame(const std::vector<uint8_t>& indicator_strip);

}  // namespace issuec
