#include "pc/dos/player/resident/mixer.h"

#include <cstdint>

#include "pc/dos/player/resident/control.h"
#include "pc/dos/player/resident/hardware.h"
#include "pc/dos/player/resident/mix_run.h"
#include "pc/dos/player/resident/sound_blaster.h"
#include "pc/dos/player/resident/tracker.h"
#include "pc/dos/player/resident/voice.h"

namespace tarplay {
namespace {

constexpr uint16_t INPUT_STATUS_1 = 0x3DA;
constexpr uint8_t VERTICAL_RETRACE = 0x08;
constexpr uint16_t BIOS_DATA = 0x0040, BIOS_VIDEO_MODE = 0x0049;
constexpr uint8_t MODE_13H = 0x13;
// Samples converted between two looks at the retrace: the string instructions copy 16-bit
// ones at a cycle a word, 8-bit ones take a loop.
constexpr uint16_t CONVERT_PIECE_16BIT = 32, CONVERT_PIECE_8BIT = 8;

int16_t sum[BLOCK_SAMPLES];  // zero between chunks

bool StopForRetrace() {
  if (!mixer.courteous || (In8(INPUT_STATUS_1) & VERTICAL_RETRACE) == 0) return false;
  ++control_block.retrace_stops;
  return true;
}

// Adds `count` samples of the voice; fewer when it stopped for a retrace.
uint16_t MixVoice(Voice& v, int16_t* into, uint16_t count) {
  uint16_t done = 0;
  while (done < count && v.active) {
    auto run = static_cast<uint16_t>(count - done);
    // The step is below 2.0, so a run reaches the end only when the end is this close.
    const uint32_t left = v.end - v.position;
    if (left <= 2u * run + 1) {
      const uint32_t distance = (left << 16) - v.fraction;
      const uint32_t samples = (distance + v.step - 1) / v.step;
      if (samples < run) run = static_cast<uint16_t>(samples);
    }
    uint16_t mixed = run;
    if (v.multiplier == 0 || v.step == 0) {
      const uint32_t moved = static_cast<uint32_t>(run) * v.step + v.fraction;
      v.position += moved >> 16;
      v.fraction = static_cast<uint16_t>(moved);
    } else {
      // A look here as well: the reckoning above and MixRun's own setup are, together, too long
      // to go without one at a 386SX's speed.
      if (StopForRetrace()) return done;
      const uint32_t at = v.first + v.position;
      MixRunArgs args{static_cast<uint16_t>(v.segment + (at >> 4)),
                      static_cast<uint16_t>(at & 15),
                      v.fraction,
                      static_cast<uint16_t>(v.step >> 16),
                      static_cast<uint16_t>(v.step),
                      v.multiplier,
                      into + done,
                      run,
                      mixer.courteous};
      mixed = MixRun(&args);
      v.position += static_cast<uint16_t>(args.offset - (at & 15));
      v.fraction = args.fraction;
    }
    done = static_cast<uint16_t>(done + mixed);
    if (v.position >= v.end) {
      if (v.loop_length == 0) {
        v.active = false;
      } else {
        while (v.position >= v.end) v.position -= v.loop_length;
      }
    }
    if (mixed < run) return done;
  }
  return count;  // a voice that has ended is silent for the rest
}

void TakeRequests() {
  if (mixer.reset_requested) {
    ResetSong();
    mixer.reset_requested = false;
  }
  if (!mixer.playing) SilenceVoices();
}

// The tracker's part of a tick, channel by channel; false when it stopped for a retrace.
bool RunTick() {
  while (mixer.tick_under_way) {
    if (StopForRetrace()) return false;
    const uint8_t c = mixer.tick_channel;
    switch (mixer.tick_step) {
      case TickStep::kCell:
        TickCell(c);
        mixer.tick_step = TickStep::kChannel;
        break;
      case TickStep::kChannel:
        TickChannel(c);
        mixer.tick_step = TickStep::kVoice;
        break;
      case TickStep::kVoice:
        mixer.tick_step = TickStep::kCell;
        ++mixer.tick_channel;
        if (TickVoice(c)) mixer.tick_under_way = false;
        break;
    }
  }
  return true;
}

void Convert() {
  const uint16_t at = static_cast<uint16_t>((mixer.written + mixer.converted) % RING_SAMPLES);
  uint16_t n = static_cast<uint16_t>(mixer.chunk_length - mixer.converted);
  const uint16_t piece = card.sixteen_bit ? CONVERT_PIECE_16BIT : CONVERT_PIECE_8BIT;
  if (n > piece) n = piece;
  // The sum is cleared as it is taken, ready for the next chunk.
  int16_t* from = sum + mixer.converted;
  if (card.sixteen_bit) {
    CopyWords(reinterpret_cast<int16_t*>(ring) + at, from, n);
  } else {
    uint8_t* to = ring + at;
    for (uint16_t i = 0; i < n; ++i) to[i] = static_cast<uint8_t>((from[i] >> 8) ^ 0x80);
  }
  ClearWords(from, n);
  mixer.converted = static_cast<uint16_t>(mixer.converted + n);
}

}  // namespace

MixerState mixer;
Voice voices[mod::MAX_CHANNELS];
Output output;
uint8_t* ring = dma_reserve;
uint8_t dma_reserve[2 * RING_BYTES_MAX] __attribute__((aligned(16)));

void MixPending() {
  for (;;) {
    // The card plays the block after the last one it interrupted for.
    const auto playing_start = static_cast<uint16_t>(mixer.blocks_played * BLOCK_SAMPLES);
    auto ahead = static_cast<int16_t>(mixer.written - (playing_start + BLOCK_SAMPLES));
    if (ahead < 0 && mixer.chunk_length == 0 && !mixer.tick_under_way) {
      // Fallen behind the card: start again at the next block.
      mixer.written = static_cast<uint16_t>(playing_start + BLOCK_SAMPLES);
      ahead = 0;
      ++control_block.underruns;
    }
    mixer.courteous =
        ahead >= 2 * BLOCK_SAMPLES && FarPeek8(BIOS_DATA, BIOS_VIDEO_MODE) == MODE_13H;
    if (StopForRetrace()) return;

    if (mixer.chunk_length == 0) {
      if (!mixer.tick_under_way) TakeRequests();
      if (mixer.samples_to_tick == 0) {
        if (!mixer.tick_under_way) {
          mixer.ticks = static_cast<uint16_t>(mixer.ticks + 1);
          if (mixer.playing) {
            mixer.tick_under_way = true;
            mixer.tick_channel = 0;
          }
        }
        if (!RunTick()) return;
        const uint32_t next = mixer.tick_fraction + TickSamples();
        mixer.samples_to_tick = static_cast<uint16_t>(next >> 16);
        mixer.tick_fraction = static_cast<uint16_t>(next);
      }
      const auto room = static_cast<uint16_t>(playing_start + RING_SAMPLES - mixer.written);
      if (room == 0 || room > RING_SAMPLES) return;
      uint16_t length = room < BLOCK_SAMPLES ? room : BLOCK_SAMPLES;
      if (length > mixer.samples_to_tick) length = mixer.samples_to_tick;
      const auto to_wrap = static_cast<uint16_t>(RING_SAMPLES - mixer.written % RING_SAMPLES);
      if (length > to_wrap) length = to_wrap;
      mixer.chunk_length = length;
      mixer.chunk_channel = 0;
      mixer.chunk_done = 0;
      mixer.converted = 0;
    }
    while (mixer.chunk_channel < module.header.channels) {
      if (StopForRetrace()) return;
      mixer.chunk_done = static_cast<uint16_t>(
          mixer.chunk_done +
          MixVoice(voices[mixer.chunk_channel], sum + mixer.chunk_done,
                   static_cast<uint16_t>(mixer.chunk_length - mixer.chunk_done)));
      if (mixer.chunk_done < mixer.chunk_length) return;
      ++mixer.chunk_channel;
      mixer.chunk_done = 0;
    }
    while (mixer.converted < mixer.chunk_length) {
      if (StopForRetrace()) return;
      Convert();
    }
    mixer.written = static_cast<uint16_t>(mixer.written + mixer.chunk_length);
    mixer.samples_to_tick = static_cast<uint16_t>(mixer.samples_to_tick - mixer.chunk_length);
    mixer.chunk_length = 0;
  }
}

}  // namespace tarplay
