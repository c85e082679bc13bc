// ProTracker's replay: the order list, rows and ticks, notes and effects, turned at each tick
// into the voices the mixer plays. A tick is taken one channel at a time, in short steps, so the
// mixer can let the foreground have a vertical retrace between two steps.
#pragma once

#include <cstdint>

#include "pc/dos/player/mod_format.h"

namespace tarplay {

struct Module {
  uint16_t segment = 0;  // paragraph of the first pattern; the samples follow the patterns
  mod::Header header;
};
extern Module module;

// ProTracker's period table, C-1 to B-3 for each finetune (-8 to 7), made at load.
constexpr uint8_t NOTES = 36;
void MakePeriodTable();

void ResetSong();  // order 0, row 0, speed 6, 125 BPM, every voice silent
void SilenceVoices();
// A tick, channel by channel, in three steps each:
void TickCell(uint8_t c);     // at a new row, its cell read from the pattern
void TickChannel(uint8_t c);  // the channel's notes and effects
bool TickVoice(uint8_t c);    // its voice from them; true when it was the tick's last channel
uint32_t TickSamples();       // the tick's length at the current tempo, 16.16 samples

}  // namespace tarplay
