#include <gtest/gtest.h>

#include <cmath>
#include <libopenmpt/libopenmpt.hpp>
#include <string>
#include <vector>

#include "mod_writer.h"
#include "score.h"

namespace {

const char kHeader[] =
    "title test\n"
    "speed 6\n"
    "instrument lead pulse volume 40 duty 25\n"
    "instrument kick kick\n"
    "drum k kick\n";

std::string ScoreWith(const std::string& body) { return kHeader + body; }

TEST(ScoreTest, ChannelLinesAndContinuationsFillAPattern) {
  modgen::Song song = modgen::ParseScore(ScoreWith("pattern a\n"
                                                   "  1 lead : C-2/16 r/16\n"
                                                   "           E-2/16x2\n"
                                                   "  4 drums : k...\n"
                                                   "end\n"
                                                   "order a a\n"),
                                         "t.txt");
  ASSERT_EQ(song.patterns.size(), 1u);
  const auto& rows = song.patterns[0].rows;
  EXPECT_EQ(rows[0][0].note, 12);
  EXPECT_EQ(rows[0][0].instrument, 1);
  EXPECT_EQ(rows[16][0].effect, 0xC);  // the rest sets volume 0
  EXPECT_EQ(rows[32][0].note, 16);
  EXPECT_EQ(rows[48][0].note, 16);
  EXPECT_EQ(rows[4][3].instrument, 2);  // the drum grid repeats every four rows
  EXPECT_EQ(rows[5][3].instrument, 0);
  EXPECT_EQ(song.order, (std::vector<int>{0, 0}));
  EXPECT_EQ(song.DurationMs(), 2 * 7680);
}

TEST(ScoreTest, ChordsBecomeArpeggiosOnEveryRow) {
  modgen::Song song = modgen::ParseScore(
      ScoreWith("pattern a\n  3 lead : chords Am/32 C/32\nend\norder a\n"), "t.txt");
  const auto& rows = song.patterns[0].rows;
  EXPECT_EQ(rows[0][2].note, 12 + 9);
  EXPECT_EQ(rows[31][2].param, 0x37);
  EXPECT_EQ(rows[32][2].note, 12);
  EXPECT_EQ(rows[63][2].param, 0x47);
}

struct BadScore {
  const char* body;
  const char* message;
};

class BadScoreTest : public testing::TestWithParam<BadScore> {};

TEST_P(BadScoreTest, IsRefusedNamingTheLine) {
  try {
    modgen::ParseScore(ScoreWith(GetParam().body), "song.txt");
    FAIL() << "accepted";
  } catch (const modgen::ScoreError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
        << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadScoreTest,
    testing::Values(
        BadScore{"pattern a\n  1 lead : C-2/60\nend\norder a\n",
                 "song.txt:7: channel 1 has 60 rows; a pattern has 64"},
        BadScore{"pattern a\n  1 lead : C-2/60 D-2/8\nend\norder a\n", "runs past row 64"},
        BadScore{"pattern a\n  1 lead : C-2\nend\norder a\n", "'C-2' needs a length"},
        BadScore{"pattern a\n  1 lead : H-2/64\nend\norder a\n", "not a note"},
        BadScore{"pattern a\n  1 organ : C-2/64\nend\norder a\n", "no instrument named 'organ'"},
        BadScore{"pattern a\n  4 drums : x...\nend\norder a\n", "no drum for 'x'"},
        BadScore{"pattern a\n  1 lead : r/64\n", "has no 'end'"},
        BadScore{"pattern a\n  1 lead : r/64\nend\norder b\n", "no pattern named 'b'"},
        BadScore{"pattern a\n  5 lead : r/64\nend\norder a\n", "numbered 1 to 4"},
        BadScore{"tempo 140\n", "unknown statement 'tempo'"}));

std::vector<uint8_t> ThemeModule() {
  return modgen::WriteModule(modgen::ReadScore(TARVOK_THEME_SCORE));
}

TEST(ThemeTest, IsTheSameModuleEveryTime) { EXPECT_EQ(ThemeModule(), ThemeModule()); }

TEST(ThemeTest, PlaysFourChannelsForAtLeastNinetySecondsWithoutClipping) {
  std::vector<uint8_t> bytes = ThemeModule();
  openmpt::module module(bytes);
  EXPECT_EQ(module.get_num_channels(), 4);
  EXPECT_GE(module.get_duration_seconds(), 90.0);

  std::vector<int16_t> block(2 * 4410);
  double sum_squares = 0;
  int peak = 0;
  size_t count = 0;
  while (size_t frames = module.read_interleaved_stereo(44100, 4410, block.data())) {
    for (size_t i = 0; i < 2 * frames; ++i) {
      sum_squares += double(block[i]) * block[i];
      peak = std::max(peak, std::abs(int(block[i])));
    }
    count += 2 * frames;
  }
  double rms_dbfs = 10 * std::log10(sum_squares / double(count) / (32768.0 * 32768.0));
  EXPECT_GT(rms_dbfs, -30.0);
  EXPECT_LT(peak, 32767);
}

}  // namespace
