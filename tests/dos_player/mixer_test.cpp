// The resident mixer and tracker built natively over a stand-in of the machine (native/): the
// issue's tune mixed block by block as the card's interrupts ask, with a C++ MixRun that keeps
// entry.S's groups and looks at the retrace. A look that sees a retrace, wherever it falls,
// must only put work off: the card plays exactly the samples of a mixer that never stops.
#include "pc/dos/player/resident/mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "mod_writer.h"
#include "pc/dos/player/mod_format.h"
#include "pc/dos/player/resident/control.h"
#include "pc/dos/player/resident/hardware.h"
#include "pc/dos/player/resident/mix_run.h"
#include "pc/dos/player/resident/sound_blaster.h"
#include "pc/dos/player/resident/tracker.h"
#include "pc/dos/player/resident/voice.h"
#include "score.h"

// The resident part's own, defined by the sources not built here.
tarplay::ControlBlock control_block;
namespace tarplay {
Card card;
}  // namespace tarplay

namespace {

using tarplay::mixer;

constexpr uint16_t INPUT_STATUS_1 = 0x3DA;
constexpr uint8_t VERTICAL_RETRACE = 0x08;
constexpr uint16_t MODULE_SEGMENT = 0x2000;
constexpr uint32_t RATE_HZ = 22050;
constexpr uint64_t AMIGA_CLOCK_HZ = 3546895;
constexpr uint32_t BLOCKS = 1200;  // 7 s of the tune

// The card and the CPU's time: one unit a sample of one voice mixed, the foreground's time
// spent between interrupts. The card plays a block every `block_cost` units and interrupts at
// its end, also while the mixer runs (then the interrupt only counts the block, as
// SbInterruptBody does).
struct Machine {
  uint32_t block_cost = 0;
  uint32_t retrace_every = 0;  // 0: no retrace is ever seen; n: every nth look sees one
  uint32_t now = 0;
  uint32_t block_end = 0;
  uint32_t looks = 0;
  uint32_t runs_stopped = 0;  // MixRun calls that stopped for a retrace
  bool written_while_playing = false;
  std::vector<uint8_t> playing;  // the block the card plays, as it was when it began it
  std::vector<int16_t> played;
};
Machine* machine = nullptr;

uint16_t SampleBytes() { return tarplay::card.sixteen_bit ? 2 : 1; }

uint8_t* RingBlock(uint16_t block) {
  return tarplay::ring + (block % tarplay::RING_BLOCKS) * tarplay::BLOCK_SAMPLES * SampleBytes();
}

uint8_t ReadPort(uint16_t port) {
  EXPECT_EQ(port, INPUT_STATUS_1);
  ++machine->looks;
  const bool retrace = machine->retrace_every != 0 && machine->looks % machine->retrace_every == 0;
  return retrace ? VERTICAL_RETRACE : 0;
}

void StartBlock() {
  const uint8_t* block = RingBlock(mixer.blocks_played);
  machine->playing.assign(block, block + tarplay::BLOCK_SAMPLES * SampleBytes());
}

void Interrupt() {
  const uint8_t* block = RingBlock(mixer.blocks_played);
  if (std::memcmp(block, machine->playing.data(), machine->playing.size()) != 0) {
    machine->written_while_playing = true;
  }
  for (uint16_t i = 0; i < tarplay::BLOCK_SAMPLES; ++i) {
    int16_t sample = 0;
    if (tarplay::card.sixteen_bit) {
      std::memcpy(&sample, block + 2 * i, 2);
    } else {
      sample = static_cast<int16_t>((block[i] ^ 0x80) << 8);
    }
    machine->played.push_back(sample);
  }
  mixer.blocks_played = static_cast<uint16_t>(mixer.blocks_played + 1);
  StartBlock();
  if (mixer.busy) return;
  mixer.busy = true;
  tarplay::MixPending();
  mixer.busy = false;
}

void Advance(uint32_t units) {
  machine->now += units;
  while (machine->now >= machine->block_end) {
    machine->block_end += machine->block_cost;
    Interrupt();
  }
}

void LoadTheme() {
  const std::vector<uint8_t> theme = modgen::WriteModule(modgen::ReadScore(TARVOK_THEME_SCORE));
  ASSERT_EQ(
      mod::ReadHeader(theme.data(), static_cast<uint32_t>(theme.size()), tarplay::module.header),
      mod::HeaderError::kNone);
  std::memset(tarplay::machine::memory, 0, sizeof tarplay::machine::memory);
  std::memcpy(tarplay::machine::memory + MODULE_SEGMENT * 16u, theme.data() + mod::HEADER_BYTES,
              tarplay::module.header.body_bytes);
  tarplay::machine::memory[0x449] = 0x13;  // the BIOS's video mode: the magazine's
  tarplay::module.segment = MODULE_SEGMENT;
}

// The tune as the card plays it over BLOCKS blocks.
std::vector<int16_t> Play(bool sixteen_bit, uint32_t block_cost, uint32_t retrace_every,
                          Machine& m) {
  m = Machine{};
  m.block_cost = block_cost;
  m.retrace_every = retrace_every;
  m.block_end = block_cost;
  machine = &m;
  tarplay::machine::read_port = ReadPort;
  LoadTheme();
  tarplay::card = tarplay::Card{};
  tarplay::card.sixteen_bit = sixteen_bit;
  tarplay::output.rate_hz = RATE_HZ;
  tarplay::output.step_numerator = static_cast<uint32_t>(AMIGA_CLOCK_HZ * 65536 / RATE_HZ);
  tarplay::output.tick_numerator = RATE_HZ * 163840;
  control_block = tarplay::ControlBlock{};
  mixer = tarplay::MixerState{};
  std::memset(tarplay::ring, sixteen_bit ? 0 : 0x80, tarplay::RING_SAMPLES * SampleBytes());
  tarplay::MakePeriodTable();
  tarplay::ResetSong();
  mixer.playing = true;
  StartBlock();
  while (m.played.size() < BLOCKS * tarplay::BLOCK_SAMPLES) Advance(m.block_end - m.now);
  std::vector<int16_t> played = m.played;
  // The mixer's sum is its own: a chunk left half mixed would be in the next run's first one.
  m.retrace_every = 0;
  while (mixer.chunk_length != 0 || mixer.tick_under_way) Advance(m.block_end - m.now);
  return played;
}

}  // namespace

// The C++ form of entry.S's MixRun: a look at the retrace before each group of MIX_GROUP (the
// last may be shorter) when courteous.
extern "C" uint16_t MixRun(tarplay::MixRunArgs* args) {
  uint16_t done = 0;
  while (done < args->count) {
    if (args->courteous != 0 && (tarplay::In8(INPUT_STATUS_1) & VERTICAL_RETRACE) != 0) {
      ++machine->runs_stopped;
      return done;
    }
    const auto group = static_cast<uint16_t>(
        args->count - done < tarplay::MIX_GROUP ? args->count - done : tarplay::MIX_GROUP);
    for (uint16_t i = 0; i < group; ++i, ++done) {
      const auto byte = static_cast<int8_t>(tarplay::FarPeek8(args->segment, args->offset));
      args->sum[done] = static_cast<int16_t>(args->sum[done] + byte * args->multiplier);
      const uint32_t fraction = uint32_t{args->fraction} + args->step_fraction;
      args->fraction = static_cast<uint16_t>(fraction);
      args->offset = static_cast<uint16_t>(args->offset + args->step_whole + (fraction >> 16));
    }
    Advance(group);
  }
  return done;
}

TEST(MixerTest, StoppingForARetraceAtAnyLookPlaysTheSamplesOfNeverStopping) {
  // A block's four voices take 512 units: the mixer has a quarter of the CPU, or 80%.
  for (const bool sixteen_bit : {true, false}) {
    for (const uint32_t block_cost : {2048u, 640u}) {
      Machine never;
      const std::vector<int16_t> expected = Play(sixteen_bit, block_cost, 0, never);
      ASSERT_EQ(control_block.underruns, 0);
      ASSERT_FALSE(never.written_while_playing);
      uint32_t loud = 0;
      for (const int16_t s : expected) loud += s > 1024 || s < -1024;
      ASSERT_GT(loud, expected.size() / 4) << "the tune plays";

      uint32_t runs_stopped = 0;
      for (const uint32_t every : {1u, 2u, 3u, 5u, 8u, 13u, 31u, 97u, 400u}) {
        SCOPED_TRACE(testing::Message() << (sixteen_bit ? "16-bit" : "8-bit") << ", block cost "
                                        << block_cost << ", a retrace every " << every << " looks");
        Machine m;
        const std::vector<int16_t> played = Play(sixteen_bit, block_cost, every, m);
        EXPECT_EQ(control_block.underruns, 0);
        EXPECT_FALSE(m.written_while_playing);
        EXPECT_GT(control_block.retrace_stops, 0);
        runs_stopped += m.runs_stopped;
        ASSERT_EQ(played.size(), expected.size());
        size_t first = 0;
        while (first < played.size() && played[first] == expected[first]) ++first;
        EXPECT_EQ(first, played.size())
            << "first sample that differs, block " << first / tarplay::BLOCK_SAMPLES;
      }
      EXPECT_GT(runs_stopped, 0u) << "stops inside MixRun";
    }
  }
}
