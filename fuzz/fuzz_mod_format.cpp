// The DOS player's module parser, built natively: any bytes as a whole .MOD file either give a
// header whose fields keep the limits mod_format.h states, every pattern and sample inside the
// file, or are refused with the error that fits. The patterns' cells are decoded as the player
// decodes them. Anything else (a crash, a read past the input) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/dos/player/mod_format.h"

namespace {

[[noreturn]] void Broken(const char* what, unsigned detail) {
  std::fprintf(stderr, "fuzz_mod_format: %s (%u)\n", what, detail);
  std::abort();
}

void Check(bool holds, const char* what, unsigned detail = 0) {
  if (!holds) Broken(what, detail);
}

void CheckSample(const mod::SampleInfo& s, uint32_t stored, unsigned slot) {
  Check(s.finetune >= -8 && s.finetune <= 7, "finetune out of -8..7", slot);
  Check(s.volume <= 64, "volume above 64", slot);
  Check(s.length == 0 || (s.offset <= stored && s.length <= stored - s.offset),
        "sample runs past the file", slot);
  Check(s.loop_length != 0 || s.loop_start == 0, "loop start without a loop", slot);
  Check(s.loop_start <= s.length && s.loop_length <= s.length - s.loop_start,
        "loop past the sample's end", slot);
}

void CheckHeader(const mod::Header& h, const uint8_t* data, uint32_t size) {
  Check(h.channels >= 1 && h.channels <= mod::MAX_CHANNELS, "channels", h.channels);
  Check(h.song_length >= 1 && h.song_length <= mod::MAX_ORDERS, "song length", h.song_length);
  Check(std::memchr(h.title, 0, sizeof h.title) != nullptr, "title not terminated");
  for (char c : h.title) Check(c == 0 || (c >= 32 && c < 127), "title not printable");
  uint8_t highest = 0;
  for (uint8_t order : h.orders) highest = order > highest ? order : highest;
  Check(highest < mod::MAX_PATTERNS, "pattern above 127 in the order list", highest);
  Check(h.patterns == highest + 1, "pattern count", h.patterns);
  Check(h.pattern_bytes == 1u * mod::ROWS * h.channels * mod::CELL_BYTES, "pattern bytes");
  const uint32_t stored = size - mod::HEADER_BYTES;
  const uint32_t all_patterns = h.pattern_bytes * h.patterns;
  Check(all_patterns <= stored, "patterns past the file", h.patterns);
  Check(h.body_bytes >= all_patterns && h.body_bytes <= stored, "body bytes", h.body_bytes);
  for (unsigned i = 0; i < mod::SAMPLE_SLOTS; ++i) {
    const mod::SampleInfo& s = h.samples[i];
    CheckSample(s, stored, i + 1);
    Check(s.length == 0 || s.offset >= all_patterns, "sample inside the patterns", i + 1);
    Check(s.length == 0 || s.offset + s.length <= h.body_bytes, "sample past the body", i + 1);
  }
  // Every cell of every stored pattern, read from the file itself.
  const uint8_t* patterns = data + mod::HEADER_BYTES;
  uint32_t used = 0;
  for (uint32_t at = 0; at < all_patterns; at += mod::CELL_BYTES) {
    const mod::Cell cell = mod::DecodeCell(patterns + at);
    Check(cell.sample <= mod::SAMPLE_SLOTS, "cell's sample past the slots", cell.sample);
    Check(cell.period <= 0x0FFF, "period", cell.period);
    Check(cell.effect <= 0x0F, "effect", cell.effect);
    used |= mod::EffectBit(cell);
  }
  for (uint8_t bit = 0; bit < 32; ++bit) {
    if ((used & ~mod::PLAYED_EFFECTS) >> bit & 1u) {
      Check(mod::EffectName(bit) != nullptr, "unnamed effect", bit);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  const uint32_t file_bytes = static_cast<uint32_t>(size);
  mod::Header header;
  const mod::HeaderError error = mod::ReadHeader(data, file_bytes, header);
  switch (error) {
    case mod::HeaderError::kNone:
      CheckHeader(header, data, file_bytes);
      break;
    case mod::HeaderError::kTooShort:
      Check(file_bytes < mod::HEADER_BYTES, "a whole header refused as too short", file_bytes);
      break;
    case mod::HeaderError::kTooManyChannels:
      Check(header.channels > mod::MAX_CHANNELS, "too many channels", header.channels);
      break;
    case mod::HeaderError::kNoSignature:
    case mod::HeaderError::kNoOrders:
      Check(file_bytes >= mod::HEADER_BYTES, "a short file read", file_bytes);
      break;
    case mod::HeaderError::kPatternsCutShort:
      Check(1u * header.pattern_bytes * header.patterns > file_bytes - mod::HEADER_BYTES,
            "patterns that fit refused");
      break;
    default:
      Broken("an error not in HeaderError", static_cast<unsigned>(error));
  }
  return 0;
}
