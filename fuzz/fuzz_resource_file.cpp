// The resource file: the real program's start-up and first screen on a fresh emulated PC, with
// the fuzzed bytes as "tarvok#2.007" in its current directory. Every input must end in one of
// two ways within kFrameBound frames: the main menu's loop running (start-up and the first
// draw read all three pictures), or the disk error: text mode 3, exactly its message on the
// screen, exit code 1. Nothing else, and no port the emulated PC does not drive.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/screens.h"
#include "app/startup.h"
#include "app/state.h"
#include "pc/emu/machine.h"

namespace {

namespace fs = std::filesystem;
using namespace reader;  // the program's variables, which the checks read

// Start-up, the first draw and its 31-frame fade-in take about 40 frames; a menu's loop pass
// two more. Ten times that is a hang.
constexpr uint64_t kFrameBound = 400;
constexpr char kDiskError[] = "DiSK ERROR?  OH NO!";  // the text screen trims the last blank
constexpr int kExitCode = 1;
constexpr uint8_t kTextMode = 0x03;

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz_resource_file: %s\n", what.c_str());
  std::abort();
}

// In memory where the host has it: every input is written there and read back through DOS,
// and on a disk the block I/O of those writes cost a quarter of a run's wall time.
fs::path ScratchRoot() {
  const fs::path shared_memory = "/dev/shm";
  std::error_code error;
  return fs::is_directory(shared_memory, error) ? shared_memory : fs::temp_directory_path();
}

// Removed with the file in it when the fuzzer exits: in memory, each process's would stay until
// the host restarts.
struct ScratchDirectory {
  ScratchDirectory() { fs::create_directories(path); }
  ~ScratchDirectory() {
    std::error_code error;
    fs::remove_all(path, error);
  }
  const fs::path path = ScratchRoot() / ("tarvok-fuzz-res-" + std::to_string(::getpid()));
};

const fs::path& Directory() {
  static const ScratchDirectory directory;
  return directory.path;
}

void WriteResourceFile(const uint8_t* data, size_t size) {
  const fs::path path = Directory() / "tarvok#2.007";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size))
    Broken("cannot write " + path.string());
  std::fclose(file);
}

// Never-drawn regions of the 360 x 480 screen: row 0, row 439, rows 472-479, and the side
// margins (wider beside the title and the lamp strip). The cursor is not up between polls.
// The check is the bench's, not the program's: no coverage tracing (it cost a sixth of a run),
// and only the regions' own pixels are visited.
#if defined(__clang__)
#define NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define NO_COVERAGE
#endif

struct Margins {
  int left_last, right_first;  // columns 0..left_last and right_first..359
};

Margins MarginsOfRow(int y) {
  if (y == 0 || y == 439 || y >= 472) return {359, 360};
  const bool beside_frame = y >= 121 && y <= 438;
  if (beside_frame) return {6, 339};
  return {12, 333};
}

NO_COVERAGE void CheckNeverDrawn(const emu::Frame& frame) {
  if (frame.kind != emu::Frame::Kind::Graphics || frame.width != 360 || frame.height != 480) {
    Broken("the main menu is not on the 360 x 480 screen");
  }
  for (int y = 0; y < frame.height; ++y) {
    const Margins margins = MarginsOfRow(y);
    const uint8_t* row = frame.pixels + y * frame.width;
    for (int x = 0; x < frame.width; x = x == margins.left_last ? margins.right_first : x + 1) {
      if (row[x] != 0) {
        Broken("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
               ") of a never-drawn region is not colour 0");
      }
    }
  }
}

emu::MachineConfig Config() {
  emu::MachineConfig config;
  config.dos_directory = Directory();
  config.mouse_driver = true;
  config.sound = false;  // nothing takes it: making it was a fiftieth of each run
  return config;
}

// One machine for every input, put back to power-on as a fresh one kept for the purpose: making
// a machine (its memory allocated, zeroed and faulted in) was most of what a disk error cost.
// Put back after each input rather than before the next: a run stopped in the main menu leaves
// the resource file open, and an input that allocates more than it frees is run a second time
// under LeakSanitizer (a ninth of the fuzzer's time when the file was closed by the next input).
struct Machines {
  Machines() {
    fresh.SetConsoleOutput(nullptr);
    run.Restart(fresh);
  }
  emu::Machine fresh{Config()};
  emu::Machine run{Config()};
};

Machines& TheMachines() {
  static Machines machines;
  return machines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteResourceFile(data, size);
  Machines& machines = TheMachines();
  emu::Machine& machine = machines.run;

  bool in_main_menu = false;
  machine.SetFrameHandler([&](const emu::Frame& frame) {
    if (screen.current == M0 && screen.loop_passes >= 1) {
      in_main_menu = true;
      CheckNeverDrawn(frame);
      throw emu::RunStopped{};
    }
    if (frame.number >= kFrameBound) {
      Broken("neither the main menu nor the disk error after " + std::to_string(kFrameBound) +
             " frames");
    }
  });
  const int exit_code = emu::RunProgram(machine, &LoadProgram, &ProgramMain);
  machine.SetFrameHandler(nullptr);

  if (in_main_menu) {
    if (exit_code != -1) Broken("the run did not stop in the main menu");
  } else {
    if (exit_code != kExitCode) Broken("exit code " + std::to_string(exit_code) + ", not 1");
    if (machine.VideoMode() != kTextMode) Broken("the disk error left the screen out of text mode");
    const std::string text = machine.TextScreen();
    if (text != kDiskError && text != std::string(kDiskError) + "\n") {
      Broken("the text screen shows \"" + text + "\", not the disk error");
    }
  }
  if (machine.UnhandledPortAccesses() != 0) {
    Broken(std::to_string(machine.UnhandledPortAccesses()) + " unhandled port accesses");
  }
  machine.Restart(machines.fresh);
  return 0;
}
