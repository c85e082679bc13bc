#include "pc/dos/player/resident/tracker.h"

#include <cstdint>

#include "pc/dos/player/resident/hardware.h"
#include "pc/dos/player/resident/voice.h"

namespace tarplay {
namespace {

// The Amiga's periods at finetune 0, C-1 to B-3.
constexpr uint16_t PERIODS[NOTES] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                     428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                     214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
// 65536 x 2^(-finetune / 96) for finetunes -8 to 7: eighths of a semitone.
constexpr uint32_t FINETUNE_SCALE[16] = {69433, 68933, 68438, 67945, 67456, 66971, 66489, 66011,
                                         65536, 65065, 64596, 64132, 63670, 63212, 62757, 62306};
// ProTracker's vibrato and tremolo sine, a half wave.
constexpr uint8_t SINE[32] = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212,
                              224, 235, 244, 250, 253, 255, 253, 250, 244, 235, 224,
                              212, 197, 180, 161, 141, 120, 97,  74,  49,  24};
// The pattern periods taken as notes, from 4 below B-3 to 30 above C-1.
constexpr uint16_t NOTE_PERIOD_LOW = PERIODS[NOTES - 1] - 4;
constexpr uint16_t NOTE_PERIOD_HIGH = PERIODS[0] + 30;

constexpr uint16_t PERIOD_MIN = 113;  // B-3: ProTracker's slides stop here
constexpr uint16_t PERIOD_MAX = 856;  // C-1
// Vibrato may reach below B-3; at 22 kHz this floor keeps the mixer's step below 2.0.
constexpr uint16_t PERIOD_FLOOR = 82;
constexpr uint8_t MAX_VOLUME = 64;

struct Track {
  uint8_t sample = 0;  // 1-31, 0 before the first
  int8_t finetune = 0;
  uint16_t period = 0;
  uint16_t out_period = 0;  // with arpeggio or vibrato
  uint8_t volume = 0;
  uint8_t out_volume = 0;  // with tremolo
  uint8_t effect = 0;
  uint8_t param = 0;
  uint16_t porta_target = 0;
  uint8_t porta_speed = 0;
  uint8_t vibrato_speed = 0, vibrato_depth = 0, vibrato_pos = 0, vibrato_wave = 0;
  uint8_t tremolo_speed = 0, tremolo_depth = 0, tremolo_pos = 0, tremolo_wave = 0;
  uint8_t offset_memory = 0;
  uint8_t loop_row = 0, loop_count = 0;
  uint16_t delayed_period = 0;  // EDx: the note that waits for its tick
  bool trigger_due = false;     // a row's note, started with the voice: a step of its own
  mod::Cell cell;               // the row's, read in a step of its own
  // Arpeggio's note in the table, found once for the period and finetune it was found for.
  uint16_t arpeggio_period = 0;
  int8_t arpeggio_finetune = 0;
  uint8_t arpeggio_note = 0;
};

struct Song {
  uint8_t order = 0;
  uint8_t row = 0;
  uint8_t tick = 0;
  uint8_t speed = 6;
  uint8_t tempo = 125;
  uint8_t delay_rows = 0;  // EEx: repeats of the row still to come
  bool repeating = false;  // in such a repeat: no new notes
  bool jump = false;       // Bxx
  uint8_t jump_order = 0;
  bool pattern_break = false;  // Dxx
  uint8_t break_row = 0;
  bool loop_jump = false;  // E6x
  uint8_t loop_target = 0;
};

uint16_t period_table[16][NOTES];
uint8_t note_of_period[NOTE_PERIOD_HIGH - NOTE_PERIOD_LOW + 1];
Track tracks[mod::MAX_CHANNELS];
Song song;

mod::Cell CellAt(uint8_t channel) {
  const mod::Header& h = module.header;
  const uint32_t offset =
      h.orders[song.order] * h.pattern_bytes +
      (static_cast<uint32_t>(song.row) * h.channels + channel) * mod::CELL_BYTES;
  const auto segment = static_cast<uint16_t>(module.segment + (offset >> 4));
  uint8_t bytes[mod::CELL_BYTES];
  for (uint8_t i = 0; i < mod::CELL_BYTES; ++i) {
    bytes[i] = FarPeek8(segment, static_cast<uint16_t>((offset & 15) + i));
  }
  return mod::DecodeCell(bytes);
}

// The note nearest to a pattern's period in NOTE_PERIOD_LOW-HIGH.
uint8_t NearestNote(uint16_t period) {
  // The table falls: find the first period at or below, then take the nearer neighbour.
  uint8_t low = 0, high = NOTES - 1;
  while (low < high) {
    const auto middle = static_cast<uint8_t>((low + high) / 2);
    if (PERIODS[middle] > period) {
      low = static_cast<uint8_t>(middle + 1);
    } else {
      high = middle;
    }
  }
  if (low > 0 && PERIODS[low - 1] - period < period - PERIODS[low]) --low;
  return low;
}

// A pattern's period, moved to the sample's finetune; one outside the table stays as it is.
// The table's note, when it is one, is kept for Arpeggio (each row of the table falls, so it is
// the note Arpeggio's own search finds). The notes are looked up, not searched for, at play.
uint16_t Tuned(uint16_t period, int8_t finetune, Track& t) {
  if (period < NOTE_PERIOD_LOW || period > NOTE_PERIOD_HIGH) return period;
  const uint8_t note = note_of_period[period - NOTE_PERIOD_LOW];
  t.arpeggio_period = period_table[finetune + 8][note];
  t.arpeggio_finetune = finetune;
  t.arpeggio_note = note;
  return t.arpeggio_period;
}

// The search is kept out of the ticks (a 386 takes longer over it than the retrace the
// foreground may be waiting for lasts): Tuned has found the note, or it is found once.
uint16_t Arpeggio(Track& t, uint8_t semitones) {
  const uint16_t* row = period_table[t.finetune + 8];
  if (t.arpeggio_period != t.period || t.arpeggio_finetune != t.finetune) {
    uint8_t i = 0;
    while (i < NOTES - 1 && row[i] > t.period) ++i;
    t.arpeggio_period = t.period;
    t.arpeggio_finetune = t.finetune;
    t.arpeggio_note = i;
  }
  const uint8_t note = static_cast<uint8_t>(t.arpeggio_note + semitones);
  return row[note < NOTES ? note : NOTES - 1];
}

void Trigger(uint8_t channel, uint32_t offset) {
  Track& t = tracks[channel];
  Voice& v = voices[channel];
  v.active = false;
  if (t.sample == 0) return;
  const mod::SampleInfo& s = module.header.samples[t.sample - 1];
  if (s.length <= 2) return;  // ProTracker's empty sample
  v.segment = static_cast<uint16_t>(module.segment + (s.offset >> 4));
  v.first = static_cast<uint16_t>(s.offset & 15);
  v.loop_length = s.loop_length;
  v.end = s.loop_length != 0 ? s.loop_start + s.loop_length : s.length;
  v.position = offset;
  v.fraction = 0;
  if (v.position >= v.end) {
    if (s.loop_length == 0) return;
    v.position = s.loop_start;
  }
  v.active = true;
}

void VolumeSlide(Track& t) {
  const uint8_t up = t.param >> 4, down = t.param & 15;
  if (up != 0) {
    t.volume = static_cast<uint8_t>(t.volume + up > MAX_VOLUME ? MAX_VOLUME : t.volume + up);
  } else {
    t.volume = static_cast<uint8_t>(t.volume > down ? t.volume - down : 0);
  }
  t.out_volume = t.volume;
}

void TonePortamento(Track& t) {
  if (t.porta_target == 0) return;
  if (t.period < t.porta_target) {
    t.period = static_cast<uint16_t>(
        t.porta_target - t.period > t.porta_speed ? t.period + t.porta_speed : t.porta_target);
  } else if (t.period > t.porta_target) {
    t.period = static_cast<uint16_t>(
        t.period - t.porta_target > t.porta_speed ? t.period - t.porta_speed : t.porta_target);
  }
  t.out_period = t.period;
}

// The waveform's value at a position of 0-63: 0-255, the second half negative.
uint8_t Wave(uint8_t wave, uint8_t position) {
  const uint8_t i = position & 31;
  switch (wave & 3) {
    case 0:
      return SINE[i];
    case 1:
      return static_cast<uint8_t>((position & 32) != 0 ? 255 - i * 8 : i * 8);
    default:
      return 255;
  }
}

void Vibrato(Track& t) {
  const auto delta =
      static_cast<uint16_t>(Wave(t.vibrato_wave, t.vibrato_pos) * t.vibrato_depth >> 7);
  t.out_period =
      static_cast<uint16_t>((t.vibrato_pos & 32) != 0 ? t.period - delta : t.period + delta);
  t.vibrato_pos = static_cast<uint8_t>((t.vibrato_pos + t.vibrato_speed) & 63);
}

void Tremolo(Track& t) {
  const int delta = Wave(t.tremolo_wave, t.tremolo_pos) * t.tremolo_depth >> 6;
  int volume = (t.tremolo_pos & 32) != 0 ? t.volume - delta : t.volume + delta;
  if (volume < 0) volume = 0;
  if (volume > MAX_VOLUME) volume = MAX_VOLUME;
  t.out_volume = static_cast<uint8_t>(volume);
  t.tremolo_pos = static_cast<uint8_t>((t.tremolo_pos + t.tremolo_speed) & 63);
}

void ExtendedOnRow(Track& t, uint8_t command, uint8_t y) {
  switch (command) {
    case 0x1:
      t.period = static_cast<uint16_t>(t.period > PERIOD_MIN + y ? t.period - y : PERIOD_MIN);
      break;
    case 0x2:
      t.period = static_cast<uint16_t>(t.period + y < PERIOD_MAX ? t.period + y : PERIOD_MAX);
      break;
    case 0x4:
      t.vibrato_wave = y;
      break;
    case 0x6:
      if (y == 0) {
        t.loop_row = song.row;
      } else {
        t.loop_count = static_cast<uint8_t>(t.loop_count == 0 ? y : t.loop_count - 1);
        if (t.loop_count != 0) {
          song.loop_jump = true;
          song.loop_target = t.loop_row;
        }
      }
      break;
    case 0x7:
      t.tremolo_wave = y;
      break;
    case 0xA:
      t.volume = static_cast<uint8_t>(t.volume + y > MAX_VOLUME ? MAX_VOLUME : t.volume + y);
      break;
    case 0xB:
      t.volume = static_cast<uint8_t>(t.volume > y ? t.volume - y : 0);
      break;
    case 0xC:
      if (y == 0) t.volume = 0;
      break;
    case 0xE:
      if (!song.repeating && song.delay_rows == 0) song.delay_rows = y;
      break;
    default:
      break;  // E0x filter and E8x panning mean nothing in mono; E3x and EFx are not played
  }
}

void NewRow(uint8_t channel, const mod::Cell& cell) {
  Track& t = tracks[channel];
  t.effect = cell.effect;
  t.param = cell.param;
  const uint8_t x = cell.param >> 4, y = cell.param & 15;
  if (cell.sample != 0) {
    const mod::SampleInfo& s = module.header.samples[cell.sample - 1];
    t.sample = cell.sample;
    t.volume = s.volume;
    t.finetune = s.finetune;
  }
  if (cell.effect == 0x9 && cell.param != 0) t.offset_memory = cell.param;
  if (cell.period != 0) {
    if (cell.effect == 0xE && x == 0x5) t.finetune = static_cast<int8_t>((y ^ 8) - 8);
    const uint16_t period = Tuned(cell.period, t.finetune, t);
    if (cell.effect == 0x3 || cell.effect == 0x5) {
      t.porta_target = period;
    } else if (cell.effect == 0xE && x == 0xD && y != 0) {
      t.delayed_period = period;
    } else {
      t.period = period;
      t.trigger_due = true;
      if (t.vibrato_wave < 4) t.vibrato_pos = 0;
      if (t.tremolo_wave < 4) t.tremolo_pos = 0;
    }
  }
  switch (cell.effect) {
    case 0x3:
      if (cell.param != 0) t.porta_speed = cell.param;
      break;
    case 0x4:
      if (x != 0) t.vibrato_speed = x;
      if (y != 0) t.vibrato_depth = y;
      break;
    case 0x7:
      if (x != 0) t.tremolo_speed = x;
      if (y != 0) t.tremolo_depth = y;
      break;
    case 0xB:
      song.jump = true;
      song.jump_order = cell.param;
      break;
    case 0xC:
      t.volume = cell.param > MAX_VOLUME ? MAX_VOLUME : cell.param;
      break;
    case 0xD:
      song.pattern_break = true;
      song.break_row = static_cast<uint8_t>(x * 10 + y);
      if (song.break_row >= mod::ROWS) song.break_row = 0;
      break;
    case 0xE:
      ExtendedOnRow(t, x, y);
      break;
    case 0xF:
      // F00 stops ProTracker; a resident player plays on.
      if (cell.param != 0 && cell.param < 32) song.speed = cell.param;
      if (cell.param >= 32) song.tempo = cell.param;
      break;
    default:
      break;
  }
  t.out_period = t.period;
  t.out_volume = t.volume;
}

void TickEffects(uint8_t channel) {
  Track& t = tracks[channel];
  t.out_period = t.period;
  t.out_volume = t.volume;
  const uint8_t x = t.param >> 4, y = t.param & 15;
  switch (t.effect) {
    case 0x0:
      if (t.param != 0) {
        const uint8_t phase = song.tick % 3;
        if (phase != 0) t.out_period = Arpeggio(t, phase == 1 ? x : y);
      }
      break;
    case 0x1:
      t.period =
          static_cast<uint16_t>(t.period > PERIOD_MIN + t.param ? t.period - t.param : PERIOD_MIN);
      t.out_period = t.period;
      break;
    case 0x2:
      t.period =
          static_cast<uint16_t>(t.period + t.param < PERIOD_MAX ? t.period + t.param : PERIOD_MAX);
      t.out_period = t.period;
      break;
    case 0x3:
      TonePortamento(t);
      break;
    case 0x4:
      Vibrato(t);
      break;
    case 0x5:
      TonePortamento(t);
      VolumeSlide(t);
      break;
    case 0x6:
      Vibrato(t);
      VolumeSlide(t);
      break;
    case 0x7:
      Tremolo(t);
      break;
    case 0xA:
      VolumeSlide(t);
      break;
    case 0xE:
      if (x == 0x9 && y != 0 && song.tick % y == 0) Trigger(channel, 0);
      if (x == 0xC && song.tick == y) t.volume = t.out_volume = 0;
      if (x == 0xD && song.tick == y && t.delayed_period != 0) {
        t.period = t.out_period = t.delayed_period;
        t.delayed_period = 0;
        Trigger(channel, 0);
      }
      break;
    default:
      break;
  }
}

void UpdateVoice(uint8_t channel) {
  const Track& t = tracks[channel];
  Voice& v = voices[channel];
  const uint16_t period = t.out_period < PERIOD_FLOOR ? PERIOD_FLOOR : t.out_period;
  v.step = output.step_numerator / period;
  // Each channel's share of the 16-bit sum: four or fewer at full volume, more at 4/N each.
  const uint8_t share = module.header.channels > 4 ? module.header.channels : 4;
  v.multiplier = static_cast<int16_t>(t.out_volume * 4 / share);
}

void NextRow() {
  const mod::Header& h = module.header;
  if (song.loop_jump) {
    song.row = song.loop_target;
  } else if (song.jump || song.pattern_break) {
    song.order = song.jump ? song.jump_order : static_cast<uint8_t>(song.order + 1);
    song.row = song.pattern_break ? song.break_row : 0;
  } else if (++song.row >= mod::ROWS) {
    song.row = 0;
    ++song.order;
  }
  // Past the end of the order list the tune starts again, as a resident player's should.
  if (song.order >= h.song_length) song.order = 0;
  song.loop_jump = song.jump = song.pattern_break = false;
}

void EndTick() {
  if (++song.tick < song.speed) return;
  song.tick = 0;
  if (song.delay_rows != 0) {
    --song.delay_rows;
    song.repeating = true;
    return;
  }
  song.repeating = false;
  NextRow();
}

}  // namespace

Module module;

void MakePeriodTable() {
  for (uint8_t f = 0; f < 16; ++f) {
    for (uint8_t i = 0; i < NOTES; ++i) {
      period_table[f][i] = static_cast<uint16_t>((PERIODS[i] * FINETUNE_SCALE[f] + 32768) >> 16);
    }
  }
  for (uint16_t p = NOTE_PERIOD_LOW; p <= NOTE_PERIOD_HIGH; ++p) {
    note_of_period[p - NOTE_PERIOD_LOW] = NearestNote(p);
  }
}

void SilenceVoices() {
  for (Voice& v : voices) v.active = false;
}

void ResetSong() {
  song = Song{};
  for (Track& t : tracks) t = Track{};
  SilenceVoices();
}

void TickCell(uint8_t c) {
  if (song.tick == 0 && !song.repeating) tracks[c].cell = CellAt(c);
}

void TickChannel(uint8_t c) {
  if (song.tick == 0 && !song.repeating) {
    NewRow(c, tracks[c].cell);
  } else {
    TickEffects(c);
  }
}

bool TickVoice(uint8_t c) {
  Track& t = tracks[c];
  if (t.trigger_due) {
    t.trigger_due = false;
    Trigger(c, t.effect == 0x9 ? t.offset_memory * 256u : 0);
  }
  UpdateVoice(c);
  if (c + 1 < module.header.channels) return false;
  EndTick();
  return true;
}

uint32_t TickSamples() { return output.tick_numerator / song.tempo; }

}  // namespace tarplay
