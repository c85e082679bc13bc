// The three pictures (pictures/title.png, upper.png, lower.png): indexed PNGs whose pixels are
// palette indices, whose PNG palette agrees with palette.txt for every index they use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "palette.h"

namespace issuec {

struct Picture {
  std::string path;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row-major palette indices
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Pictures {
  Picture title;  // 320 x 120, resource 1
  Picture upper;  // 320 x 200, resource 2
  Picture lower;  // 320 x 100, resource 3
};

// Reads an indexed PNG (bit depth 1 to 8). Colours whose PNG palette value does not round to
// the palette.txt colour are reported: the picture was drawn against another palette.
bool ReadIndexedPng(const std::string& path, const Palette& palette, Picture& picture,
                    Diagnostics& diagnostics);

// Reads and checks the three pictures: sizes; the title only in colours 60h-FFh (it stays lit
// while the text area fades) and in none of the lamps 90h-A3h (they change with the page); the
// backgrounds only in 00h-5Fh, with no pixel of the ink 5Fh (the bar would take it for text),
// and every colour under the text at a WCAG contrast of at least 7:1 with the ink.
Pictures ReadPictures(const std::string& directory, const Palette& palette,
                      Diagnostics& diagnostics);

inline constexpr double MIN_CONTRAST = 7.0;

}  // namespace issuec
