#include "frame.h"

#include <algorithm>
#include <string>

#include "palette.h"

namespace issuec {

namespace {

constexpr int LAMP_STRIP_ROW = 1;  // lamp.txt row 0 is strip row 1
constexpr int LAMP_FIRST_COLUMN = 8;
constexpr int LAMP_PITCH = 14;
constexpr uint8_t GLASS = 0xFE;  // a marker while parsing; each lamp gets 90h + k

// Bevel steps down the nine rows of the top and bottom bars, outer edge first.
constexpr int BAR_STEPS[9] = {0, 1, 1, 2, 3, 3, 4, 5, 5};

std::vector<uint8_t> Piece(int width, int height, int x0, int y0) {
  std::vector<uint8_t> piece(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) piece[y * width + x] = RingColor(x0 + x, y0 + y);
  }
  return piece;
}

}  // namespace

uint8_t RingColor(int x, int y) {
  int h = 5;
  if (x >= 7 && x <= 12) h = x - 7;
  if (x >= 333 && x <= 338) h = 338 - x;
  int v = 5;
  if (y >= 121 && y <= 129) v = BAR_STEPS[y - 121];
  if (y >= 430 && y <= 438) v = BAR_STEPS[438 - y];
  return static_cast<uint8_t>(BEVEL_BASE + std::min(h, v));
}

std::vector<uint8_t> ParseLamp(const SourceFile& source, Diagnostics& diagnostics) {
  const std::string& file = source.path;
  std::vector<uint8_t> lamp(LAMP_WIDTH * LAMP_ROWS, 0);
  std::vector<int> line_of_row;
  for (const SourceLine& line : source.lines) {
    if (IsBlank(line.text) || line.text[0] == U'%') continue;
    const int row = static_cast<int>(line_of_row.size());
    line_of_row.push_back(line.number);
    if (row >= LAMP_ROWS) continue;
    const std::u32string pixels = TrimEnd(line.text);
    if (pixels.size() != LAMP_WIDTH) {
      diagnostics.Error(AtLine(file, line.number, 1),
                        "a row of the lamp is 11 pixels of '.', 'o' or '#'");
      continue;
    }
    for (int x = 0; x < LAMP_WIDTH; ++x) {
      const char32_t c = pixels[x];
      if (c == U'o') {
        lamp[row * LAMP_WIDTH + x] = GLASS;
      } else if (c == U'#') {
        lamp[row * LAMP_WIDTH + x] = LAMP_OUTLINE;
      } else if (c != U'.') {
        diagnostics.Error(AtLine(file, line.number, x + 1),
                          "a lamp pixel is '.' (none), 'o' (glass) or '#' (outline)");
      }
    }
  }
  if (line_of_row.size() != LAMP_ROWS) {
    diagnostics.Error(AtLine(file, 0), "has " + std::to_string(line_of_row.size()) +
                                           " rows; the lamp is 30 rows (strip rows 1-30)");
    return {};
  }

  int glass = 0;
  int glass_left = LAMP_WIDTH, glass_right = -1;
  for (int row = 0; row < LAMP_ROWS; ++row) {
    const int strip_row = row + LAMP_STRIP_ROW;
    const Where where = AtLine(file, line_of_row[row], 1);
    int outline = 0, outline_left = LAMP_WIDTH, outline_right = -1;
    for (int x = 0; x < LAMP_WIDTH; ++x) {
      const uint8_t pixel = lamp[row * LAMP_WIDTH + x];
      if (pixel == GLASS) {
        ++glass;
        glass_left = std::min(glass_left, x);
        glass_right = std::max(glass_right, x);
        if (strip_row < 2 || strip_row > 23) {
          diagnostics.Error(AtLine(file, line_of_row[row], x + 1),
                            "glass stands only in strip rows 2-23 (lamp rows 1-22)");
        }
      } else if (pixel == LAMP_OUTLINE) {
        ++outline;
        outline_left = std::min(outline_left, x);
        outline_right = std::max(outline_right, x);
      }
    }
    const int wanted = strip_row >= 24 && strip_row <= 28 ? 5 : strip_row >= 29 ? 3 : 0;
    if (outline != wanted || (wanted > 0 && outline_right - outline_left + 1 != wanted)) {
      diagnostics.Error(where, wanted == 0
                                   ? "the outline stands only in strip rows 24-30"
                                   : "strip row " + std::to_string(strip_row) + " needs " +
                                         std::to_string(wanted) + " outline pixels side by side (" +
                                         (wanted == 5 ? "the base" : "the tip") + ")");
    }
  }
  if (glass != LAMP_GLASS_PIXELS) {
    diagnostics.Error(AtLine(file, 0),
                      "the glass has " + std::to_string(glass) + " pixels; a lamp has 109");
  }
  if (glass_right - glass_left + 1 > 9) {
    diagnostics.Error(
        AtLine(file, 0),
        "the glass spans " + std::to_string(glass_right - glass_left + 1) + " columns; at most 9");
  }

  std::vector<uint8_t> strip(STRIP_WIDTH * STRIP_HEIGHT, 0);
  for (int k = 0; k < INDICATOR_LAMPS; ++k) {
    for (int row = 0; row < LAMP_ROWS; ++row) {
      for (int x = 0; x < LAMP_WIDTH; ++x) {
        uint8_t pixel = lamp[row * LAMP_WIDTH + x];
        if (pixel == GLASS) pixel = static_cast<uint8_t>(INDICATOR_BASE + k);
        strip[(row + LAMP_STRIP_ROW) * STRIP_WIDTH + LAMP_FIRST_COLUMN + LAMP_PITCH * k + x] =
            pixel;
      }
    }
  }
  return strip;
}

Frame BuildFrame(const std::vector<uint8_t>& indicator_strip) {
  Frame frame;
  frame.top_bar = Piece(320, 9, 13, 121);
  frame.bottom_bar = Piece(320, 9, 13, 430);
  frame.left_upper = Piece(6, 109, 7, 121);
  frame.left_middle = Piece(6, 100, 7, 230);
  frame.left_lower = Piece(6, 109, 7, 330);
  frame.right_upper = Piece(6, 109, 333, 121);
  frame.right_middle = Piece(6, 100, 333, 230);
  frame.right_lower = Piece(6, 109, 333, 330);
  frame.indicator_strip = indicator_strip;
  return frame;
}

}  // namespace issuec
