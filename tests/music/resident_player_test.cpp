#include "pc/emu/resident_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mod_writer.h"
#include "pc/emu/conventional_memory.h"
#include "pc/emu/machine.h"
#include "pc/pc.h"
#include "score.h"

namespace {

namespace fs = std::filesystem;

// A one-pattern tune: a square wave held for the whole pattern, loud enough to measure.
const char kTune[] =
    "title player test\n"
    "speed 6\n"
    "instrument tone pulse volume 64 duty 50\n"
    "pattern a\n"
    "  1 tone : A-2/64\n"
    "end\n"
    "order a\n";

// CTest runs each test in a process of its own, side by side: every file gets a name of its own.
fs::path WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string unique = std::string(test->test_suite_name()) + "." + test->name() + "." + name;
  for (char& c : unique) {
    if (c == '/') c = '_';
  }
  fs::path path = fs::path(testing::TempDir()) / unique;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

class ResidentPlayerTest : public testing::Test {
 protected:
  ResidentPlayerTest()
      : machine_(emu::MachineConfig{fs::path(testing::TempDir()), true}),
        player_(WriteFile("tune.mod", modgen::WriteModule(modgen::ParseScore(kTune, "tune.txt")))) {
    machine_.SetConsoleOutput(nullptr);
    player_.Install(machine_);
    emu::Bind(&machine_);
  }
  ~ResidentPlayerTest() override { emu::Bind(nullptr); }

  // The handshake as a program makes it; the control block's far pointer, or 0:0.
  static pc::Regs Ask(uint16_t ax, uint16_t bx, uint16_t cx) {
    pc::Regs regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    pc::Int2F(regs);
    return regs;
  }

  void Command(uint16_t command) {
    uint16_t offset = pc::Peek16(emu::ResidentPlayer::kSegment, 0x121);
    uint16_t segment = pc::Peek16(emu::ResidentPlayer::kSegment, 0x123);
    pc::FarCall(segment, offset, command);
  }

  uint32_t Ticks() {
    return pc::Peek16(emu::ResidentPlayer::kSegment, 0x125) |
           uint32_t(pc::Peek16(emu::ResidentPlayer::kSegment, 0x127)) << 16;
  }

  // The sound made so far, as the sum of squares of its samples.
  double Energy() {
    std::vector<int16_t> block(2 * 4096);
    double energy = 0;
    while (size_t frames = machine_.TakeAudio(block.data(), 4096)) {
      for (size_t i = 0; i < 2 * frames; ++i) energy += double(block[i]) * block[i];
    }
    return energy;
  }

  emu::Machine machine_;
  emu::ResidentPlayer player_;
};

TEST_F(ResidentPlayerTest, AnswersTheHandshakeWithAPointerToItsControlBlock) {
  pc::Regs regs = Ask(0x5654, 0x5472, 0x6163);
  EXPECT_EQ(regs.ax, 0x0000);
  EXPECT_EQ(regs.bx, 0x3F17);
  EXPECT_EQ(regs.cx, 0x1343);
  uint16_t block_offset = pc::Peek16(regs.es, uint16_t(regs.di - 4));
  uint16_t block_segment = pc::Peek16(regs.es, uint16_t(regs.di - 2));
  EXPECT_EQ(block_segment, emu::ResidentPlayer::kSegment);
  EXPECT_EQ(block_offset, 0);
  // The command entry at 121h is a far pointer into the player.
  EXPECT_EQ(pc::Peek16(block_segment, 0x123), emu::ResidentPlayer::kSegment);
}

struct Question {
  uint16_t ax, bx, cx;
};

class HandshakeTest : public ResidentPlayerTest, public testing::WithParamInterface<Question> {};

TEST_P(HandshakeTest, AnyOtherQuestionIsPassedDownAndLeavesTheRegisters) {
  Question q = GetParam();
  pc::Regs regs = Ask(q.ax, q.bx, q.cx);
  EXPECT_EQ(regs.ax, q.ax);
  EXPECT_EQ(regs.bx, q.bx);
  EXPECT_EQ(regs.cx, q.cx);
  EXPECT_EQ(regs.es, 0);
  EXPECT_EQ(regs.di, 0);
}

INSTANTIATE_TEST_SUITE_P(Registers, HandshakeTest,
                         testing::Values(Question{0x5655, 0x5472, 0x6163},
                                         Question{0x5654, 0x5473, 0x6163},
                                         Question{0x5654, 0x5472, 0x6164},
                                         Question{0x0000, 0x0000, 0x0000},
                                         Question{0x6163, 0x5472, 0x5654}));

TEST_F(ResidentPlayerTest, TwentyFiveTickWaitsLastHalfASecondOfVirtualTime) {
  Command(emu::ResidentPlayer::kInitialise);
  Command(emu::ResidentPlayer::kPlay);
  EXPECT_EQ(player_.tick_period_us(), 20000u);
  uint64_t start = machine_.NowUs();
  for (int i = 0; i < 25; ++i) Command(emu::ResidentPlayer::kWaitTick);
  uint64_t elapsed = machine_.NowUs() - start;
  EXPECT_EQ(Ticks(), 25u);
  // The first wait ends at the next tick, so 24 to 25 whole ticks pass.
  EXPECT_GT(elapsed, 24u * 20000u);
  EXPECT_LE(elapsed, 25u * 20000u + 1000u);
}

TEST_F(ResidentPlayerTest, CountsOnFromWhereTheProgramClearedTheCounter) {
  Command(emu::ResidentPlayer::kWaitTick);
  Command(emu::ResidentPlayer::kWaitTick);
  pc::Poke16(emu::ResidentPlayer::kSegment, 0x125, 0);
  pc::Poke16(emu::ResidentPlayer::kSegment, 0x127, 0);
  Command(emu::ResidentPlayer::kWaitTick);
  EXPECT_EQ(Ticks(), 1u);
}

TEST_F(ResidentPlayerTest, IsSilentUntilToldToPlayAndSilentAgainWhenStopped) {
  Command(emu::ResidentPlayer::kInitialise);
  machine_.WaitUntil(machine_.NowUs() + 200000);
  EXPECT_EQ(Energy(), 0.0);
  Command(emu::ResidentPlayer::kPlay);
  machine_.WaitUntil(machine_.NowUs() + 200000);
  EXPECT_GT(Energy(), 0.0);
  Command(emu::ResidentPlayer::kStop);
  Energy();  // what was made before the stop
  machine_.WaitUntil(machine_.NowUs() + 200000);
  EXPECT_EQ(Energy(), 0.0);
}

TEST(ResidentPlayerLoadTest, AFileThatIsNoModuleNamesTheFileAndTheReason) {
  fs::path path = WriteFile("not-a-module.mod", std::vector<uint8_t>(100, 0x41));
  try {
    emu::ResidentPlayer player(path);
    FAIL() << "loaded";
  } catch (const emu::ModuleError& error) {
    std::string message = error.what();
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_NE(message.find("libopenmpt"), std::string::npos) << message;
  }
}

TEST(ResidentPlayerLoadTest, AMissingFileSaysSo) {
  fs::path path = fs::path(testing::TempDir()) / "no-such.mod";
  EXPECT_THROW(emu::ResidentPlayer player(path), emu::ModuleError);
}

}  // namespace
