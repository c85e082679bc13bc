// A machine restarted as a fresh one runs a program exactly as a new machine does, whatever it
// ran before; and it restarts only as a machine of its own config that has run nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace emu::test {
namespace {

constexpr uint8_t kScanA = 0x1E;
constexpr char kFileName[] = "RESTART.DAT";

MachineConfig TestConfig() {
  MachineConfig config;
  config.dos_directory = testing::TempDir();
  return config;
}

std::filesystem::path FilePath() {
  return std::filesystem::path(testing::TempDir()) / "restart.dat";
}

// What one run leaves: a fingerprint of every frame and the end of the run.
struct RunPrint {
  std::vector<uint64_t> frames;
  uint16_t handle = 0;  // DOS's handle for the first file the program opens
  int exit_code = 0;
  uint64_t now_us = 0;
  uint64_t unhandled_ports = 0;
  int mouse_x = 0;
  std::string text;
  std::vector<uint16_t> seen_at_start;  // the mouse before its reset, a word of memory

  bool operator==(const RunPrint&) const = default;
};

uint16_t opened_handle = 0;
std::vector<uint16_t> seen_at_start;
constexpr uint16_t kSegment = 0x9000;

// The tweaked mode, a pattern that moves with every frame and follows the keyboard's data
// port, the DAC, the mouse, and a file opened and read; then the text mode and exit code 1.
void ScriptedProgram() {
  MachineTest::PollRetraceUntil(true);  // its first access a status poll
  if (!pc::DosOpen(kFileName, 0, opened_handle)) pc::DosExit(2);
  pc::Regs regs;
  regs.ax = 0x0003;  // position and buttons
  pc::Int33(regs);
  seen_at_start = {regs.bx, regs.cx, regs.dx, pc::Peek16(kSegment, 0x10)};
  regs.ax = 0x0000;  // reset
  pc::Int33(regs);
  MachineTest::SetTweakedMode();
  for (int step = 0; step < 12; ++step) {
    MachineTest::SetMapMask(uint8_t(1 << (step & 3)));
    for (int i = 0; i < 300; ++i)
      pc::VideoStore(uint16_t(step * 997 + i * 13), uint8_t(step + pc::In8(0x60)));
    pc::Out8(kDacWriteIndex, uint8_t(step));
    for (int c = 0; c < 3; ++c) pc::Out8(kDacData, uint8_t(step * 3 + c));
    MachineTest::PollRetraceUntil(true);
    MachineTest::PollRetraceUntil(false);
  }
  pc::BiosSetMode(0x03);
  pc::DosPrint("done$");
  pc::DosExit(1);
}

RunPrint RunScripted(Machine& machine) {
  RunPrint print;
  machine.SetFrameHandler([&](const Frame& frame) {
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < frame.width * frame.height; ++i)
      hash = (hash ^ frame.pixels[i]) * 1099511628211ull;
    for (int i = 0; i < 768; ++i) hash = (hash ^ frame.dac[i]) * 1099511628211ull;
    print.frames.push_back(hash ^ frame.time_us ^ frame.number);
    if (frame.number % 5 == 0) machine.KeyDown(kScanA, false);
    if (frame.number % 5 == 2) machine.KeyUp(kScanA, false);
    if (frame.number == 4) machine.MouseMotion(8, 0);
  });
  print.exit_code = RunProgram(machine, nullptr, ScriptedProgram);
  machine.SetFrameHandler(nullptr);
  print.handle = opened_handle;
  print.seen_at_start = seen_at_start;
  print.now_us = machine.NowUs();
  print.unhandled_ports = machine.UnhandledPortAccesses();
  print.mouse_x = machine.MouseX();
  print.text = machine.TextScreen();
  return print;
}

// Another program, stopped by the host with a file open, a key held, the mouse moved and set,
// memory written, a port nobody decodes read, the graphics mode on, the DAC changed and a run
// of status polls under way.
void RunSomethingElse(Machine& machine) {
  machine.SetFrameHandler([&](const Frame& frame) {
    if (frame.number == 3) {
      machine.KeyDown(kScanA, false);
      machine.MouseMotion(-40, 25);
    }
    if (frame.number == 9) throw RunStopped{};
  });
  RunProgram(machine, nullptr, [] {
    uint16_t handle = 0;
    pc::DosOpen(kFileName, 0, handle);
    pc::DosOpen(kFileName, 0, handle);
    static_cast<void>(pc::In8(0x2F0));
    pc::Poke16(kSegment, 0x10, 0xABCD);
    pc::Regs regs;
    regs.ax = 0x0004;  // set the position
    regs.cx = 100;
    regs.dx = 50;
    pc::Int33(regs);
    MachineTest::SetTweakedMode();
    pc::Out8(kDacWriteIndex, 7);
    for (int c = 0; c < 3; ++c) pc::Out8(kDacData, 0x3F);
    for (int i = 0; i < 20000; ++i) pc::VideoStore(uint16_t(pc::In8(kStatus1) * 31), 0x55);
    for (;;) static_cast<void>(pc::In8(kStatus1));
  });
  machine.SetFrameHandler(nullptr);
}

TEST(MachineRestartTest, GivenAMachineThatRanAnotherProgram_WhenRestarted_ThenItRunsAsANewOne) {
  std::ofstream(FilePath()) << "x";
  const MachineConfig config = TestConfig();
  Machine fresh(config);
  fresh.SetConsoleOutput(nullptr);
  Machine new_machine(config);
  new_machine.SetConsoleOutput(nullptr);
  const RunPrint expected = RunScripted(new_machine);
  ASSERT_EQ(expected.exit_code, 1);
  ASSERT_GE(expected.frames.size(), 12u);

  Machine used(config);
  used.SetConsoleOutput(nullptr);
  RunSomethingElse(used);
  ASSERT_GT(used.NowUs(), 0u);
  for (int round = 0; round < 2; ++round) {  // and again after a run of its own
    used.Restart(fresh);
    EXPECT_EQ(used.NowUs(), 0u);
    EXPECT_EQ(used.FrameCount(), 0u);
    EXPECT_EQ(used.UnhandledPortAccesses(), 0u);
    EXPECT_EQ(used.TextScreen(), fresh.TextScreen());
    EXPECT_EQ(RunScripted(used), expected) << "round " << round;
  }
  std::filesystem::remove(FilePath());
}

TEST(MachineRestartTest, GivenAHeldKeyBeforeTheRestart_WhenDos08hWaits_ThenNoRepeatComes) {
  const MachineConfig config = TestConfig();
  Machine fresh(config);
  Machine used(config);
  used.SetConsoleOutput(nullptr);
  used.KeyDown(kScanA, false);
  used.Restart(fresh);
  Bind(&used);
  EXPECT_THROW(pc::DosReadKey(), RunStopped);  // nothing typed and no host: nothing to wait for
  Bind(nullptr);
}

TEST(MachineRestartTest, GivenAMachineThatCannotBeFresh_WhenRestartedAsIt_ThenItIsRefused) {
  const MachineConfig config = TestConfig();
  MachineConfig other_config = config;
  other_config.mouse_driver = false;
  Machine used(config);

  Machine other(other_config);
  EXPECT_THROW(used.Restart(other), std::invalid_argument);
  EXPECT_THROW(used.Restart(used), std::invalid_argument);
  Machine typed_on(config);
  typed_on.KeyDown(kScanA, false);
  EXPECT_THROW(used.Restart(typed_on), std::invalid_argument);
  Machine waited(config);
  waited.WaitUntil(20000);
  EXPECT_THROW(used.Restart(waited), std::invalid_argument);

  Machine fresh(config);
  EXPECT_NO_THROW(used.Restart(fresh));
}

}  // namespace
}  // namespace emu::test
