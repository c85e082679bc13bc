// The font, the palette, the frame and lamps, and the pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include "font.h"
#include "frame.h"
#include "mazovia.h"
#include "palette.h"
#include "pictures.h"
#include "test_support.h"

namespace issuec {
namespace {

using test::IssueFile;
using test::Source;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The real font's lines; `Row` finds the line of a glyph's row.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override { lines_ = Lines(test::ReadFile(IssueFile("font.txt"))); }
  size_t Row(int code, int row) const {
    char header[16];
    std::snprintf(header, sizeof header, "glyph %02Xh", code);
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i].rfind(header, 0) == 0) return i + 1 + row;
    }
    ADD_FAILURE() << "no " << header;
    return 0;
  }
  Diagnostics Parse() {
    Diagnostics diagnostics;
    font_ = ParseFont(Source(Join(lines_), "font.txt"), diagnostics);
    return diagnostics;
  }
  std::vector<std::string> lines_;
  Font font_;
};

TEST_F(FontTest, GivenTheIssueFontWhenParsedThenExactlyTheHundredAndTenCodesHaveInk) {
  ASSERT_TRUE(Parse().Ok());
  EXPECT_EQ(font_.InkGlyphCount(), 110);
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(font_.HasInk(code), HasInk(static_cast<uint8_t>(code))) << code;
    for (int row = 11; row < 13; ++row) {
      for (int column = 0; column < 4; ++column) EXPECT_FALSE(font_.Ink(code, column, row));
    }
  }
  // A few metrics: the accent of Ó on row 0, the ogonek of ą below the baseline, the
  // descender of g on rows 9-10, the capital A on rows 1-8.
  auto row_has_ink = [&](int code, int row) {
    for (int c = 0; c < 4; ++c) {
      if (font_.Ink(code, c, row)) return true;
    }
    return false;
  };
  EXPECT_TRUE(row_has_ink(0xA3, 0));
  EXPECT_TRUE(row_has_ink(0x86, 10));
  EXPECT_TRUE(row_has_ink('g', 10));
  EXPECT_FALSE(row_has_ink('A', 0));
  EXPECT_TRUE(row_has_ink('A', 1));
  EXPECT_TRUE(row_has_ink('A', 8));
  EXPECT_FALSE(row_has_ink('A', 9));
}

TEST_F(FontTest, GivenInkOnTheAsteriskWhenParsedThenTheGlyphMustBeBlank) {
  lines_[Row(0x2A, 4)] = ".#..";
  EXPECT_TRUE(
      Parse().Contains("font.txt:" + std::to_string(Row(0x2A, 0)) + ":1: glyph 2Ah must be blank"));
}

TEST_F(FontTest, GivenABlankLetterWhenParsedThenItHasNoInk) {
  for (int row = 0; row < 13; ++row) lines_[Row(0xA7, row)] = "....";
  EXPECT_TRUE(Parse().Contains("glyph A7h ('\u017C') has no ink"));
}

TEST_F(FontTest, GivenInkOnRowElevenWhenParsedThenTheBarRowsMustStayBlank) {
  lines_[Row('g', 11)] = "...#";
  EXPECT_TRUE(Parse().Contains("font.txt:" + std::to_string(Row('g', 11) + 1) +
                               ":4: glyph 67h has ink on row 11"));
}

TEST_F(FontTest, GivenAGlyphOutOfOrderOrMislabelledWhenParsedThenItIsReported) {
  std::vector<std::string> saved = lines_;
  lines_[Row(0x41, -1)] = "glyph 42h B";
  EXPECT_TRUE(Parse().Contains("glyph 42h stands where glyph 41h is expected"));
  lines_ = saved;
  lines_[Row(0x41, -1)] = "glyph 41h Q";
  EXPECT_TRUE(Parse().Contains("glyph 41h is labelled 'Q', but that code stands for 'A'"));
}

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override { lines_ = Lines(test::ReadFile(IssueFile("palette.txt"))); }
  size_t Entry(int index) const {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02Xh", index);
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i].rfind(prefix, 0) == 0) return i;
    }
    ADD_FAILURE() << "no " << prefix;
    return 0;
  }
  Diagnostics Parse() {
    Diagnostics diagnostics;
    palette_ = ParsePalette(Source(Join(lines_), "palette.txt"), diagnostics);
    return diagnostics;
  }
  std::vector<std::string> lines_;
  Palette palette_;
};

TEST_F(PaletteTest, GivenTheIssuePaletteWhenParsedThenEveryFixedEntryHolds) {
  ASSERT_TRUE(Parse().Ok());
  EXPECT_EQ(palette_.Component(0x5F, 0), 63);
  EXPECT_EQ(palette_.Component(0x01, 2), 26);
  EXPECT_EQ(palette_.Component(0x5B, 0), 51);
  EXPECT_EQ(palette_.Component(0x8D, 2), 43);
}

struct PaletteCase {
  int index;
  const char* line;
  const char* error;
};

void PrintTo(const PaletteCase& c, std::ostream* out) { *out << c.line; }

class PaletteErrorTest : public PaletteTest, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(PaletteErrorTest, GivenAWrongFixedEntryWhenParsedThenTheLineAndTheRightValueAreNamed) {
  const PaletteCase& c = GetParam();
  const size_t line = Entry(c.index);
  lines_[line] = c.line;
  const Diagnostics diagnostics = Parse();
  const std::string expected = "palette.txt:" + std::to_string(line + 1) + ":1: " + c.error;
  EXPECT_TRUE(diagnostics.Contains(expected))
      << expected << "\n"
      << (diagnostics.Ok() ? "no error" : diagnostics.Errors().front());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PaletteErrorTest,
    ::testing::Values(
        PaletteCase{0x5F, "5Fh 62 63 63",
                    "colour 5Fh (the text ink) must be 63, 63, 63, not 62, 63, 63"},
        PaletteCase{0x00, "00h 0 0 0", "colour 00h (the cleared screen) must be 1, 1, 1"},
        PaletteCase{0x95, "95h 0 36 36", "colour 95h (the unlit lamps) must be 0, 0, 0"},
        PaletteCase{0x8A, "8Ah 35 1 29", "colour 8Ah (the bevel) must be 35, 1, 28"},
        PaletteCase{0x20, "20h 12 13 38", "colour 20h of the blue ramp needs R = G"},
        PaletteCase{0x30, "30h 2 2 30", "colour 30h is darker than 2Fh"},
        PaletteCase{0x40, "40h 64 64 64", "colour 40h: components are 6-bit, from 0 to 63"}));

TEST_F(PaletteTest, GivenAMissingColourWhenParsedThenItIsNamed) {
  lines_.erase(lines_.begin() + static_cast<long>(Entry(0xC7)));
  EXPECT_TRUE(Parse().Contains("palette.txt: colour C7h is missing"));
}

struct RingCase {
  int x, y;
  uint8_t color;
};

void PrintTo(const RingCase& c, std::ostream* out) { *out << "(" << c.x << ", " << c.y << ")"; }

class RingTest : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingTest, GivenARingPixelWhenColouredThenTheBevelRuleGivesItsColour) {
  EXPECT_EQ(RingColor(GetParam().x, GetParam().y), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(Pixels, RingTest,
                         ::testing::Values(RingCase{7, 121, 0x88}, RingCase{12, 129, 0x8D},
                                           RingCase{10, 123, 0x89}, RingCase{338, 438, 0x88},
                                           RingCase{335, 300, 0x8B}, RingCase{100, 125, 0x8B},
                                           RingCase{100, 128, 0x8D}, RingCase{7, 438, 0x88},
                                           RingCase{338, 121, 0x88}, RingCase{12, 430, 0x8D}));

TEST(Frame, GivenTheIssueLampWhenTheStripIsBuiltThenTwentyLampsStandInTheirOwnColours) {
  Diagnostics diagnostics;
  SourceFile source;
  ASSERT_TRUE(ReadSource(IssueFile("lamp.txt"), source, diagnostics));
  const Frame frame = BuildFrame(ParseLamp(source, diagnostics));
  ASSERT_TRUE(diagnostics.Ok()) << diagnostics.Errors().front();
  const std::vector<uint8_t>& strip = frame.indicator_strip;
  ASSERT_EQ(strip.size(), 320u * 32u);
  for (int k = 0; k < 20; ++k) {
    int glass = 0, outline = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 8 + 14 * k; x <= 18 + 14 * k; ++x) {
        const uint8_t pixel = strip[y * 320 + x];
        if (pixel == 0x90 + k) {
          ++glass;
          EXPECT_TRUE(y >= 2 && y <= 23) << y;
        }
        if (pixel == 0x8E) {
          ++outline;
          EXPECT_TRUE(y >= 24 && y <= 30) << y;
        }
      }
    }
    EXPECT_EQ(glass, 109) << k;
    EXPECT_EQ(outline, 5 * 5 + 3 * 2) << k;
  }
  for (int y = 0; y < 32; ++y) {
    for (int x = 285; x < 320; ++x) EXPECT_EQ(strip[y * 320 + x], 0);
  }
  // The middle side pieces are plain columns, outermost line outside.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(frame.left_middle[y * 6 + x], 0x88 + x);
      EXPECT_EQ(frame.right_middle[y * 6 + x], 0x8D - x);
    }
  }
  EXPECT_EQ(frame.left_upper[0], 0x88);
  EXPECT_EQ(frame.left_upper[8 * 6 + 5], 0x8D);   // (12, 129)
  EXPECT_EQ(frame.top_bar[4 * 320 + 100], 0x8B);  // (113, 125)
}

// Pictures drawn in a temporary folder with the issue's palette.
class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Diagnostics diagnostics;
    palette_ = ParsePalette(Source(test::ReadFile(IssueFile("palette.txt"))), diagnostics);
    ASSERT_TRUE(diagnostics.Ok());
    rgb_.assign(palette_.rgb.begin(), palette_.rgb.end());
    title_.assign(320 * 120, 0x70);
    upper_.assign(320 * 200, 0x05);
    lower_.assign(320 * 100, 0x05);
  }
  Diagnostics Read() {
    test::WritePng(dir_.path() + "/title.png", 320, 120, title_, rgb_);
    test::WritePng(dir_.path() + "/upper.png", 320, 200, upper_, rgb_);
    test::WritePng(dir_.path() + "/lower.png", 320, 100, lower_, rgb_);
    Diagnostics diagnostics;
    pictures_ = ReadPictures(dir_.path(), palette_, diagnostics);
    return diagnostics;
  }
  std::string Path(const char* name) const { return dir_.path() + "/" + name; }
  test::TempDir dir_;
  Palette palette_;
  std::vector<uint8_t> rgb_, title_, upper_, lower_;
  Pictures pictures_;
};

TEST_F(PicturesTest, GivenPicturesInTheirColoursWhenReadThenTheyPassAndKeepTheirIndices) {
  upper_[5] = 0x5E;  // the bar's ink is a fading colour like any other
  ASSERT_TRUE(Read().Ok());
  EXPECT_EQ(pictures_.title.At(0, 0), 0x70);
  EXPECT_EQ(pictures_.upper.width, 320);
  EXPECT_EQ(pictures_.lower.height, 100);
}

TEST_F(PicturesTest, GivenATitlePixelInAFadingColourWhenReadThenThePixelIsNamed) {
  title_[7 * 320 + 12] = 0x10;
  EXPECT_TRUE(
      Read().Contains(Path("title.png") + ": pixel (12, 7): colour 10h fades with the text area"));
}

TEST_F(PicturesTest, GivenATitlePixelInALampColourWhenReadThenItIsRefused) {
  title_[3] = 0x95;
  EXPECT_TRUE(
      Read().Contains(Path("title.png") + ": pixel (3, 0): colour 95h is a page lamp and changes"));
}

TEST_F(PicturesTest, GivenAnInkPixelInABackgroundWhenReadThenTheBarWouldTakeItForText) {
  lower_[99 * 320 + 319] = 0x5F;
  EXPECT_TRUE(Read().Contains(Path("lower.png") + ": pixel (319, 99): colour 5Fh is the text ink"));
}

TEST_F(PicturesTest, GivenALightColourUnderTextWhenReadThenItsContrastIsTooLow) {
  upper_[10 * 320 + 40] = 0x50;  // screen (53, 140): under the left column
  const Diagnostics diagnostics = Read();
  ASSERT_FALSE(diagnostics.Ok());
  EXPECT_TRUE(diagnostics.Contains(Path("upper.png") + ": pixel (40, 10): colour 50h lies under "
                                                       "text with a contrast of"));
  EXPECT_TRUE(diagnostics.Contains("at least 7:1 is needed"));
}

TEST_F(PicturesTest, GivenALightColourOutsideTheTextWhenReadThenItIsAllowed) {
  upper_[2 * 320 + 40] = 0x50;    // screen y 132: above the first line
  upper_[50 * 320 + 1] = 0x50;    // screen x 14: left of the left column
  upper_[50 * 320 + 163] = 0x50;  // screen x 176: between the columns
  lower_[99 * 320 + 100] = 0x50;  // screen y 429: below the lowest ink
  EXPECT_TRUE(Read().Ok());
}

TEST_F(PicturesTest, GivenTheWrongSizeWhenReadThenTheSizeIsNamed) {
  test::WritePng(dir_.path() + "/lower.png", 320, 99, std::vector<uint8_t>(320 * 99, 5), rgb_);
  Diagnostics diagnostics;
  test::WritePng(dir_.path() + "/title.png", 320, 120, title_, rgb_);
  test::WritePng(dir_.path() + "/upper.png", 320, 200, upper_, rgb_);
  ReadPictures(dir_.path(), palette_, diagnostics);
  EXPECT_TRUE(diagnostics.Contains(Path("lower.png") + ": is 320 x 99; it must be 320 x 100"));
}

TEST_F(PicturesTest, GivenAPictureDrawnWithAnotherPaletteWhenReadThenTheColourIsNamed) {
  rgb_[0x70 * 3] = 0;
  EXPECT_TRUE(
      Read().Contains(": pixel (0, 0): colour 70h is 0, 22, 46 in the PNG but 14, 22, 46 "
                      "in palette.txt"));
}

TEST_F(PicturesTest, GivenTheIssuePicturesWhenReadThenTheyPassEveryCheck) {
  Diagnostics diagnostics;
  ReadPictures(IssueFile("pictures"), palette_, diagnostics);
  EXPECT_TRUE(diagnostics.Ok()) << diagnostics.Errors().front();
}

}  // namespace
}  // namespace issuec
