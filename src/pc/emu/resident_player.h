// The resident music player that a DOS user loads before the magazine. It answers one
// multiplex handshake, keeps its control block in conventional memory, takes commands through
// a far entry there, and plays a tracker module with libopenmpt in step with virtual time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "pc/emu/machine.h"

namespace openmpt {
class module;
}

namespace emu {

// A module that does not load: the message names the file and the library's reason.
struct ModuleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ResidentPlayer : public SoundSource {
 public:
  // Where the player lives: its control block, the handshake pointer and the command entry.
  static constexpr uint16_t kSegment = 0x9000;
  static constexpr uint16_t kPointerOffset = 0x0400;  // far pointer to the control block
  static constexpr uint16_t kEntryOffset = 0x0500;    // the command entry
  static constexpr uint16_t kCommandEntryField = 0x121;
  static constexpr uint16_t kTickCounterField = 0x125;

  enum Command : uint16_t { kInitialise = 0, kStop = 1, kWaitTick = 2, kPlay = 3 };

  explicit ResidentPlayer(const std::filesystem::path& module_file);  // throws ModuleError
  ~ResidentPlayer() override;

  // Makes the player resident on `machine`: the handshake, the control block, the entry and
  // the sound output.
  void Install(Machine& machine);

  void Render(int16_t* stereo, size_t frames) override;

  bool playing() const { return playing_; }
  uint64_t commands() const { return commands_; }
  uint64_t tick_period_us() const { return tick_period_us_; }

 private:
  bool Answer(pc::Regs& regs) const;
  void Execute(uint16_t command);

  Machine* machine_ = nullptr;
  std::vector<uint8_t> bytes_;
  std::unique_ptr<openmpt::module> module_;
  uint64_t tick_period_us_ = 20000;
  bool playing_ = false;
  uint64_t commands_ = 0;
};

}  // namespace emu
