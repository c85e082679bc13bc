#include "pc/emu/resident_player.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>

#include "pc/emu/conventional_memory.h"
#include "pc/emu/multiplex.h"

namespace emu {
namespace {

// The handshake: the registers that ask, and the ones that answer.
constexpr uint16_t kAskAx = 0x5654, kAskBx = 0x5472, kAskCx = 0x6163;
constexpr uint16_t kAnswerAx = 0x0000, kAnswerBx = 0x3F17, kAnswerCx = 0x1343;

constexpr int kSampleRate = 44100;

std::vector<uint8_t> ReadModuleFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ModuleError(file.string() + ": cannot be read");
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

ResidentPlayer::ResidentPlayer(const std::filesystem::path& module_file)
    : bytes_(ReadModuleFile(module_file)) {
  try {
    module_ = std::make_unique<openmpt::module>(bytes_);
  } catch (const openmpt::exception& error) {
    throw ModuleError(module_file.string() + ": not a module libopenmpt can play (" + error.what() +
                      ")");
  }
  module_->set_repeat_count(-1);          // a resident player plays its tune for ever
  module_->ctl_set_integer("dither", 0);  // the default dither is random: same run, same samples
  // The player's timer runs at the module's tick rate: 2.5 s / BPM, 20 ms at 125 BPM.
  double bpm = module_->get_current_tempo();
  if (bpm >= 1) tick_period_us_ = static_cast<uint64_t>(2500000.0 / bpm + 0.5);
}

ResidentPlayer::~ResidentPlayer() = default;

void ResidentPlayer::Install(Machine& machine) {
  machine_ = &machine;
  ConventionalMemory& memory = machine.memory();
  memory.Poke16(kSegment, kPointerOffset, 0x0000);
  memory.Poke16(kSegment, kPointerOffset + 2, kSegment);
  memory.Poke16(kSegment, kCommandEntryField, kEntryOffset);
  memory.Poke16(kSegment, kCommandEntryField + 2, kSegment);
  memory.RegisterFarEntry(kSegment, kEntryOffset, [this](uint16_t command) { Execute(command); });
  machine.multiplex().Install([this](pc::Regs& regs) { return Answer(regs); });
  machine.SetSoundSource(this);
}

bool ResidentPlayer::Answer(pc::Regs& regs) const {
  if (regs.ax != kAskAx || regs.bx != kAskBx || regs.cx != kAskCx) return false;
  regs.ax = kAnswerAx;
  regs.bx = kAnswerBx;
  regs.cx = kAnswerCx;
  regs.es = kSegment;
  regs.di = kPointerOffset + 4;  // the far pointer stands just below ES:DI
  return true;
}

void ResidentPlayer::Execute(uint16_t command) {
  ++commands_;
  switch (command) {
    case kInitialise:
      module_->set_position_seconds(0);
      playing_ = false;
      break;
    case kPlay:
      playing_ = true;
      break;
    case kStop:
      playing_ = false;
      break;
    case kWaitTick: {
      // The timer ticks from power-on; wait for the next tick, then count it.
      uint64_t now = machine_->NowUs();
      machine_->WaitUntil((now / tick_period_us_ + 1) * tick_period_us_);
      ConventionalMemory& memory = machine_->memory();
      uint32_t ticks = memory.Peek16(kSegment, kTickCounterField) |
                       uint32_t(memory.Peek16(kSegment, kTickCounterField + 2)) << 16;
      ++ticks;
      memory.Poke16(kSegment, kTickCounterField, uint16_t(ticks));
      memory.Poke16(kSegment, kTickCounterField + 2, uint16_t(ticks >> 16));
      break;
    }
    default:
      break;  // commands the program never sends are ignored
  }
}

void ResidentPlayer::Render(int16_t* stereo, size_t frames) {
  size_t done = playing_ ? module_->read_interleaved_stereo(kSampleRate, frames, stereo) : 0;
  std::fill(stereo + 2 * done, stereo + 2 * frames, int16_t{0});
}

}  // namespace emu
