#include "palette.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace issuec {

namespace {

struct Fixed {
  int first;
  int last;
  uint8_t r, g, b;
  const char* role;
};

constexpr Fixed FIXED_ENTRIES[] = {
    {0x00, 0x00, 1, 1, 1, "the cleared screen"},
    {0x5D, 0x5D, 44, 44, 44, "the highlight bar"},
    {0x5E, 0x5E, 0, 0, 39, "the ink on the bar"},
    {0x5F, 0x5F, 63, 63, 63, "the text ink"},
    {0x88, 0x88, 22, 1, 18, "the outermost bevel line"},
    {0x89, 0x89, 28, 1, 23, "the bevel"},
    {0x8A, 0x8A, 35, 1, 28, "the bevel"},
    {0x8B, 0x8B, 41, 0, 33, "the bevel"},
    {0x8C, 0x8C, 48, 0, 38, "the bevel"},
    {0x8D, 0x8D, 54, 0, 43, "the innermost bevel line"},
    {0x8E, 0x8E, 47, 47, 47, "the lamp outlines"},
    {0x90, 0xA3, 0, 0, 0, "the unlit lamps"},
};

std::string Hex(int index) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", index);
  return text;
}

std::string Rgb(const Palette& palette, int index) {
  return std::to_string(palette.Component(index, 0)) + ", " +
         std::to_string(palette.Component(index, 1)) + ", " +
         std::to_string(palette.Component(index, 2));
}

double Linear(int six_bit) {
  const double c = To8Bit(six_bit) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Palette& palette, int index) {
  return 0.2126 * Linear(palette.Component(index, 0)) +
         0.7152 * Linear(palette.Component(index, 1)) +
         0.0722 * Linear(palette.Component(index, 2));
}

}  // namespace

int To8Bit(int six_bit) { return (six_bit * 255 + 31) / 63; }

double ContrastRatio(const Palette& palette, int a, int b) {
  const double la = Luminance(palette, a);
  const double lb = Luminance(palette, b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Palette ParsePalette(const SourceFile& source, Diagnostics& diagnostics) {
  const std::string& file = source.path;
  Palette palette;
  std::vector<int> defined_at(256, 0);
  for (const SourceLine& line : source.lines) {
    std::string text;
    for (char32_t c : line.text) {
      if (c == U'#') break;
      text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    unsigned index = 0;
    int r = 0, g = 0, b = 0;
    char h = 0;
    char rest[2] = {};
    const int fields =
        std::sscanf(text.c_str(), " %2x%c %d %d %d %1s", &index, &h, &r, &g, &b, rest);
    if (fields <= 0) continue;  // blank or comment
    // %x takes a sign too: "-1h" would read as index FFFFFFFFh.
    const size_t first = text.find_first_not_of(" \t");
    const bool hex_first =
        first != std::string::npos && std::isxdigit(static_cast<unsigned char>(text[first]));
    if (fields != 5 || (h != 'h' && h != 'H') || !hex_first || index > 0xFF) {
      diagnostics.Error(AtLine(file, line.number, 1),
                        "expected a colour such as '5Fh 63 63 63' (index, then R G B, 0-63)");
      continue;
    }
    if (r > 63 || g > 63 || b > 63 || r < 0 || g < 0 || b < 0) {
      diagnostics.Error(AtLine(file, line.number, 1), "colour " + Hex(static_cast<int>(index)) +
                                                          ": components are 6-bit, from 0 to 63");
      continue;
    }
    if (defined_at[index] != 0) {
      diagnostics.Error(AtLine(file, line.number, 1), "colour " + Hex(static_cast<int>(index)) +
                                                          " is defined twice (first on line " +
                                                          std::to_string(defined_at[index]) + ")");
      continue;
    }
    defined_at[index] = line.number;
    palette.rgb[index * 3] = static_cast<uint8_t>(r);
    palette.rgb[index * 3 + 1] = static_cast<uint8_t>(g);
    palette.rgb[index * 3 + 2] = static_cast<uint8_t>(b);
  }
  bool complete = true;
  for (int index = 0; index < 256; ++index) {
    if (defined_at[index] == 0) {
      diagnostics.Error(AtLine(file, 0), "colour " + Hex(index) + " is missing");
      complete = false;
    }
  }
  if (!complete) return palette;

  auto expect = [&](int index, int r, int g, int b, const std::string& role) {
    if (palette.Component(index, 0) != r || palette.Component(index, 1) != g ||
        palette.Component(index, 2) != b) {
      diagnostics.Error(AtLine(file, defined_at[index], 1),
                        "colour " + Hex(index) + " (" + role + ") must be " + std::to_string(r) +
                            ", " + std::to_string(g) + ", " + std::to_string(b) + ", not " +
                            Rgb(palette, index));
    }
  };
  for (const Fixed& fixed : FIXED_ENTRIES) {
    for (int index = fixed.first; index <= fixed.last; ++index) {
      expect(index, fixed.r, fixed.g, fixed.b, fixed.role);
    }
  }
  // The ramp: blues that brighten from 01h to 5Bh, red equal to green.
  expect(0x01, 1, 1, 26, "the darkest blue of the ramp");
  expect(0x5B, 51, 51, 63, "the lightest blue of the ramp");
  for (int index = 0x01; index <= 0x5B; ++index) {
    const int r = palette.Component(index, 0);
    const int g = palette.Component(index, 1);
    const int b = palette.Component(index, 2);
    const Where where = AtLine(file, defined_at[index], 1);
    if (r != g) {
      diagnostics.Error(where, "colour " + Hex(index) + " of the blue ramp needs R = G, not " +
                                   Rgb(palette, index));
    } else if (b < r) {
      diagnostics.Error(
          where, "colour " + Hex(index) + " of the blue ramp is not blue: " + Rgb(palette, index));
    } else if (index > 0x01 &&
               (r < palette.Component(index - 1, 0) || b < palette.Component(index - 1, 2))) {
      diagnostics.Error(where, "colour " + Hex(index) + " is darker than " + Hex(index - 1) +
                                   ": the ramp brightens from 01h to 5Bh");
    }
  }
  return palette;
}

}  // namespace issuec
