// The random reader over the issue as built: seeded keys, mouse and buttons for 100,000 frames
// (about half an hour of reading), every invariant checked after every frame.
#include "random_reader.h"

#include <gtest/gtest.h>

namespace reliability {
namespace {

TEST(RandomReaderTest,
     GivenTheBuiltIssue_WhenAReaderDoesAnythingFor100000Frames_ThenEveryInvariantHolds) {
  ReaderConfig config;
  config.seed = 20240801;
  config.frames = 100000;
  config.directory = TARVOK_DATA_DIR;
  config.music = std::string(TARVOK_DATA_DIR) + "/tarvok2.mod";  // with the tune playing
  const ReaderReport report = RunRandomReader(config);
  std::printf("%s\n", report.Summary().c_str());
  EXPECT_TRUE(report.ok()) << report.failure << " (frame " << report.failure_frame << ")\n  "
                           << report.failure_state;
  EXPECT_EQ(report.frames, config.frames);
  // The reader gets around: more than the main menu, with pages turned and the bar moved.
  EXPECT_GT(report.DistinctScreens(), 3);
  EXPECT_GT(report.page_turns, 0u);
  EXPECT_GT(report.bar_moves, 0u);
}

TEST(RandomReaderTest, GivenTwoReadersWithOneSeed_WhenTheyRun_ThenTheyDoTheSameThings) {
  ReaderConfig config;
  config.seed = 7;
  config.frames = 3000;
  config.directory = TARVOK_DATA_DIR;
  const ReaderReport first = RunRandomReader(config);
  const ReaderReport second = RunRandomReader(config);
  ASSERT_TRUE(first.ok()) << first.failure;
  EXPECT_EQ(first.Summary().substr(0, first.Summary().find(" heap_growth")),
            second.Summary().substr(0, second.Summary().find(" heap_growth")));
  EXPECT_EQ(first.visits, second.visits);
}

}  // namespace
}  // namespace reliability
