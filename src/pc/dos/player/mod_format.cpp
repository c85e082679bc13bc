#include "pc/dos/player/mod_format.h"

#include <cstdint>

namespace mod {
namespace {

constexpr uint16_t TITLE_BYTES = 20;
constexpr uint16_t SAMPLE_TABLE = 20;  // 31 entries of 30 bytes
constexpr uint16_t SAMPLE_ENTRY_BYTES = 30;
constexpr uint16_t SONG_LENGTH = 950;
constexpr uint16_t ORDER_TABLE = 952;
constexpr uint16_t SIGNATURE = 1080;

uint16_t BigEndian16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The channel count the signature names, 0 for none we know.
uint8_t SignatureChannels(const uint8_t* s) {
  auto is = [s](const char* text) {
    for (int i = 0; i < 4; ++i) {
      if (s[i] != static_cast<uint8_t>(text[i])) return false;
    }
    return true;
  };
  if (is("M.K.") || is("M!K!") || is("FLT4") || is("4CHN")) return 4;
  // xCHN (1-9 channels) and xxCH (10-99), as FastTracker writes them.
  if (IsDigit(s[0]) && s[1] == 'C' && s[2] == 'H' && s[3] == 'N') {
    return static_cast<uint8_t>(s[0] - '0');
  }
  if (IsDigit(s[0]) && IsDigit(s[1]) && s[2] == 'C' && s[3] == 'H') {
    return static_cast<uint8_t>((s[0] - '0') * 10 + (s[1] - '0'));
  }
  return 0;
}

}  // namespace

HeaderError ReadHeader(const uint8_t* header, uint32_t file_bytes, Header& out) {
  out = Header{};
  if (file_bytes < HEADER_BYTES) return HeaderError::kTooShort;
  const uint8_t channels = SignatureChannels(header + SIGNATURE);
  if (channels == 0) return HeaderError::kNoSignature;
  if (channels > MAX_CHANNELS) {
    out.channels = channels;
    return HeaderError::kTooManyChannels;
  }
  out.channels = channels;
  for (uint16_t i = 0; i < TITLE_BYTES; ++i) {
    const uint8_t c = header[i];
    out.title[i] = static_cast<char>(c >= 32 && c < 127 ? c : (c == 0 ? 0 : '?'));
    if (c == 0) break;
  }
  out.song_length = header[SONG_LENGTH];
  if (out.song_length == 0 || out.song_length > MAX_ORDERS) return HeaderError::kNoOrders;
  // Every one of the 128 orders counts for the stored pattern count, played or not. A pattern
  // past ProTracker's 128 is no module it wrote (and 256 of them would not fit the count).
  uint8_t highest = 0;
  for (uint16_t i = 0; i < MAX_ORDERS; ++i) {
    out.orders[i] = header[ORDER_TABLE + i];
    if (out.orders[i] > highest) highest = out.orders[i];
  }
  if (highest >= MAX_PATTERNS) return HeaderError::kNoOrders;
  out.patterns = static_cast<uint8_t>(highest + 1);
  out.pattern_bytes = static_cast<uint32_t>(ROWS) * channels * CELL_BYTES;
  const uint32_t all_patterns = out.pattern_bytes * out.patterns;
  const uint32_t stored = file_bytes - HEADER_BYTES;
  if (stored < all_patterns) return HeaderError::kPatternsCutShort;

  uint32_t offset = all_patterns;
  for (uint8_t i = 0; i < SAMPLE_SLOTS; ++i) {
    const uint8_t* entry = header + SAMPLE_TABLE + i * SAMPLE_ENTRY_BYTES;
    SampleInfo& sample = out.samples[i];
    uint32_t length = 2u * BigEndian16(entry + 22);
    sample.finetune = static_cast<int8_t>((entry[24] & 0x0F) ^ 0x08) - 8;
    sample.volume = entry[25] > 64 ? 64 : entry[25];
    const uint32_t loop_start = 2u * BigEndian16(entry + 26);
    const uint32_t loop_length = 2u * BigEndian16(entry + 28);
    sample.offset = offset;
    offset += length;
    // A cut-short file keeps what it has of its last samples.
    if (sample.offset >= stored) {
      length = 0;
    } else if (length > stored - sample.offset) {
      length = stored - sample.offset;
    }
    sample.length = length;
    // A loop of one word or less is ProTracker's "no loop".
    if (loop_length > 2 && loop_start < length) {
      sample.loop_start = loop_start;
      sample.loop_length = loop_length > length - loop_start ? length - loop_start : loop_length;
    }
  }
  out.body_bytes = offset > stored ? stored : offset;
  return HeaderError::kNone;
}

Cell DecodeCell(const uint8_t* bytes) {
  Cell cell;
  cell.sample = static_cast<uint8_t>((bytes[0] & 0xF0) | bytes[2] >> 4);
  // The cell has room for 255; a number past the 31 slots names no sample.
  if (cell.sample > SAMPLE_SLOTS) cell.sample = 0;
  cell.period = static_cast<uint16_t>((bytes[0] & 0x0F) << 8 | bytes[1]);
  cell.effect = static_cast<uint8_t>(bytes[2] & 0x0F);
  cell.param = bytes[3];
  return cell;
}

uint32_t EffectBit(const Cell& cell) {
  if (cell.effect == 0 && cell.param == 0) return 0;  // no effect at all
  if (cell.effect == 0xE) return 1u << (16 + (cell.param >> 4));
  return 1u << cell.effect;
}

const char* EffectName(uint8_t bit) {
  static const char* const kExtended[16] = {"E0x", "E1x", "E2x", "E3x (glissando)",
                                            "E4x", "E5x", "E6x", "E7x",
                                            "E8x", "E9x", "EAx", "EBx",
                                            "ECx", "EDx", "EEx", "EFx (invert loop)"};
  static const char* const kMain[16] = {"0xy", "1xx", "2xx", "3xx", "4xy", "5xy", "6xy", "7xy",
                                        "8xx", "9xx", "Axy", "Bxx", "Cxx", "Dxx", "Exy", "Fxx"};
  return bit >= 16 ? kExtended[(bit - 16) & 15] : kMain[bit & 15];
}

}  // namespace mod
