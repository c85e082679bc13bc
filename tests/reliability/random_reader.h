// The random reader: the real program on an emulated PC, driven by seeded random keys (taps,
// holds, rollover), mouse motion and buttons, with the program's invariants checked after every
// frame. When the reader leaves the magazine (Esc or the right button in the main menu) it is
// started again on the same PC, as a reader at the DOS prompt would.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace reliability {

struct ReaderConfig {
  uint64_t seed = 1;
  uint64_t frames = 100000;         // frames to run in all, over as many starts as it takes
  std::filesystem::path directory;  // holds "tarvok#2.007"
  std::filesystem::path music;      // the resident player's module; no player when empty
  // Every fifth start runs with no mouse driver loaded, unless this is false.
  bool sometimes_no_mouse = true;
  uint64_t heap_sample_frames = 10000;  // how often the host's heap is measured
};

struct ReaderReport {
  uint64_t frames = 0;
  uint64_t starts = 0;  // program runs begun
  uint64_t exits = 0;   // runs the reader ended (exit code 1 after Shutdown)
  uint64_t key_taps = 0;
  uint64_t key_holds = 0;
  uint64_t mouse_moves = 0;  // motion events sent
  uint64_t button_presses = 0;
  uint64_t screens_entered = 0;
  uint64_t page_turns = 0;
  uint64_t bar_moves = 0;
  uint64_t loop_passes_checked = 0;    // passes at whose start the bar and the DAC were checked
  std::array<uint64_t, 256> visits{};  // screens entered, by ScreenTable index
  int64_t heap_growth_bytes = 0;       // largest heap in use over the first sample
  std::string failure;                 // empty when every check held
  std::string failure_state;           // the program's variables at the failure
  uint64_t failure_frame = 0;

  bool ok() const { return failure.empty(); }
  int DistinctScreens() const;
  std::string Summary() const;  // one line of figures
};

// Runs the reader; stops at the first broken invariant. Needs the program linked in.
ReaderReport RunRandomReader(const ReaderConfig& config);

// Bytes the host's allocator has handed out and not yet taken back.
uint64_t HeapBytesInUse();

}  // namespace reliability
