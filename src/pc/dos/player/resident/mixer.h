// The mixer: in the card's interrupt it fills the DMA ring ahead of the card, a chunk at a
// time, running the tracker at each tick. The ring is 8 blocks of 128 samples; the card
// interrupts at the end of each block, and the mixer keeps the other seven filled.
//
// While the foreground is in BIOS mode 13h (the magazine's mode, tweaked) the mixer looks at
// the vertical retrace every few microseconds of a 386's work (before each group of eight
// samples of a voice, each piece of conversion, each step of a tick) and stops when it sees
// one, so that a program polling for a retrace of two lines (64 us) still sees it; the work
// left goes on where it stopped at the next block. With fewer than two blocks ready it does
// not stop.
#pragma once

#include <cstdint>

namespace tarplay {

constexpr uint16_t BLOCK_SAMPLES = 128;
constexpr uint16_t RING_BLOCKS = 8;
constexpr uint16_t RING_SAMPLES = BLOCK_SAMPLES * RING_BLOCKS;
constexpr uint16_t RING_BYTES_MAX = RING_SAMPLES * 2;  // 16-bit samples

enum class TickStep : uint8_t { kCell, kChannel, kVoice };

struct MixerState {
  volatile uint16_t blocks_played = 0;  // card interrupts so far
  uint16_t written = RING_SAMPLES;      // samples mixed so far: the ring starts full of silence
  uint16_t samples_to_tick = 0;
  uint16_t tick_fraction = 0;
  volatile uint16_t ticks = 0;  // ticks of the tune's clock, played or not
  // What the foreground asks for, taken between two chunks.
  volatile bool reset_requested = false;
  volatile bool playing = false;
  // The work under way when the mixer last stopped for a retrace.
  bool tick_under_way = false;
  uint8_t tick_channel = 0;
  TickStep tick_step = TickStep::kCell;  // the channel's next step
  uint16_t chunk_length = 0;
  uint8_t chunk_channel = 0;
  uint16_t chunk_done = 0;
  uint16_t converted = 0;
  bool courteous = false;
  bool busy = false;
};
extern MixerState mixer;

// The DMA ring: within dma_reserve, placed so that it crosses no 64 KiB page.
extern uint8_t* ring;
extern uint8_t dma_reserve[2 * RING_BYTES_MAX];

void MixPending();

}  // namespace tarplay
