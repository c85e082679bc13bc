#include "mod_writer.h"

#include <algorithm>
#include <stdexcept>

#include "instruments.h"

namespace modgen {
namespace {

// ProTracker periods at finetune 0, C-1 to B-3.
constexpr uint16_t kPeriods[kNoteCount] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

constexpr int kSampleSlots = 31;
constexpr int kEffectSetSpeed = 0xF;

void Text(std::vector<uint8_t>& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

void Word(std::vector<uint8_t>& out, int value) {  // big-endian, as the format has it
  out.push_back(uint8_t(value >> 8));
  out.push_back(uint8_t(value));
}

}  // namespace

std::vector<uint8_t> WriteModule(const Song& song) {
  std::vector<Sample> samples;
  for (const Instrument& instrument : song.instruments) samples.push_back(Synthesize(instrument));

  std::vector<uint8_t> out;
  Text(out, song.title, 20);
  for (int i = 0; i < kSampleSlots; ++i) {
    if (i < static_cast<int>(samples.size())) {
      const Sample& sample = samples[size_t(i)];
      Text(out, song.instruments[size_t(i)].name, 22);
      Word(out, static_cast<int>(sample.data.size() / 2));
      out.push_back(0);  // finetune
      out.push_back(uint8_t(song.instruments[size_t(i)].volume));
      Word(out, sample.loop_start / 2);
      Word(out, sample.loop_length / 2);
    } else {
      Text(out, "", 22);
      Word(out, 0);
      out.push_back(0);
      out.push_back(0);
      Word(out, 0);
      Word(out, 1);
    }
  }
  out.push_back(uint8_t(song.order.size()));
  out.push_back(127);  // restart byte, unused by ProTracker
  for (int i = 0; i < 128; ++i) {
    out.push_back(i < static_cast<int>(song.order.size()) ? uint8_t(song.order[size_t(i)]) : 0);
  }
  Text(out, "M.K.", 4);

  // The speed goes at the head of the first pattern played, in a channel with no effect there.
  std::vector<Pattern> patterns = song.patterns;
  if (!song.order.empty()) {
    auto& head = patterns[size_t(song.order[0])].rows[0];
    auto free = std::find_if(head.rbegin(), head.rend(),
                             [](const Cell& cell) { return cell.effect == 0 && cell.param == 0; });
    if (free == head.rend()) throw std::invalid_argument("no channel is free for the speed");
    free->effect = kEffectSetSpeed;
    free->param = song.speed;
  }
  for (const Pattern& pattern : patterns) {
    for (const auto& row : pattern.rows) {
      for (const Cell& cell : row) {
        int period = cell.note >= 0 ? kPeriods[cell.note] : 0;
        out.push_back(uint8_t((cell.instrument & 0xF0) | (period >> 8)));
        out.push_back(uint8_t(period));
        out.push_back(uint8_t(((cell.instrument & 0x0F) << 4) | cell.effect));
        out.push_back(uint8_t(cell.param));
      }
    }
  }
  for (const Sample& sample : samples) {
    for (int8_t value : sample.data) out.push_back(uint8_t(value));
  }
  return out;
}

}  // namespace modgen
