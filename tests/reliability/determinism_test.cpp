// Determinism: the same 10,000-frame scripted run, in two processes of the tarvok executable,
// gives the same trace, frame by frame. (tests/reliability/compare-builds does the same across
// the release and the debug build.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace reliability {
namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 10000;

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs the scripted reading in a process of its own; returns its exit status.
int RunScripted(const fs::path& trace) {
  const std::string command = std::string("'") + TARVOK_EXECUTABLE + "' --headless --script '" +
                              TARVOK_SOURCE_DIR + "/tests/reliability/determinism.script'" +
                              " --max-frames " + std::to_string(kFrames) + " --trace '" +
                              trace.string() + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DeterminismTest,
     GivenOneScript_WhenItRunsInTwoProcesses_ThenBothTracesAreTheSameFrameForFrame) {
  const fs::path directory =
      fs::path(testing::TempDir()) / ("tarvok-determinism-" + std::to_string(::getpid()));
  fs::create_directories(directory);
  // Status 0: the run went the whole 10,000 frames without the program ending.
  ASSERT_EQ(RunScripted(directory / "first.txt"), 0);
  ASSERT_EQ(RunScripted(directory / "second.txt"), 0);
  const std::vector<std::string> first = Lines(directory / "first.txt");
  const std::vector<std::string> second = Lines(directory / "second.txt");
  ASSERT_EQ(first.size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i], second[i]) << "the traces part at frame " << i + 1;
  }
  fs::remove_all(directory);
}

}  // namespace
}  // namespace reliability
