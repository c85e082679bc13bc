// The ProTracker module as the DOS player reads it: the 1,084-byte header (title, 31 sample
// slots, the order list and the signature that gives the channel count), then the patterns and
// the sample data back to back. Plain code over bytes, with no library: it builds into the
// 16-bit player and natively alike.
#pragma once

#include <cstdint>

namespace mod {

constexpr uint16_t HEADER_BYTES = 1084;
constexpr uint8_t SAMPLE_SLOTS = 31;
constexpr uint8_t MAX_ORDERS = 128;
constexpr uint8_t MAX_PATTERNS = 128;  // ProTracker's patterns 0-127
constexpr uint8_t ROWS = 64;
constexpr uint8_t MAX_CHANNELS = 8;  // what a 386 mixes at 22 kHz with time to spare
constexpr uint8_t CELL_BYTES = 4;

struct SampleInfo {
  uint32_t offset = 0;       // of its data, from the end of the header
  uint32_t length = 0;       // bytes, cut to what the file holds
  uint32_t loop_start = 0;   // bytes
  uint32_t loop_length = 0;  // bytes; 0 when the sample plays once
  int8_t finetune = 0;       // -8 to 7, eighths of a semitone
  uint8_t volume = 0;        // 0-64
};

struct Header {
  char title[21] = {};  // zero-terminated
  uint8_t channels = 0;
  uint8_t song_length = 0;  // orders played
  uint8_t orders[MAX_ORDERS] = {};
  uint8_t patterns = 0;        // stored: the highest pattern in the order list, plus one: 1-128
  uint32_t pattern_bytes = 0;  // one pattern: 64 rows of `channels` cells
  uint32_t body_bytes = 0;     // patterns and sample data, from the end of the header
  SampleInfo samples[SAMPLE_SLOTS];
};

enum class HeaderError : uint8_t {
  kNone,
  kTooShort,          // shorter than a header and one pattern
  kNoSignature,       // no M.K. or other 31-sample signature: not a module we read
  kTooManyChannels,   // more than MAX_CHANNELS
  kNoOrders,          // an order list of length 0 or above 128, or with a pattern above 127
  kPatternsCutShort,  // the file ends inside the patterns
};

// Reads the header (the first HEADER_BYTES bytes of a file of `file_bytes` bytes). Samples the
// file cuts short are cut to what it holds, as trackers do; a loop past a sample's end is cut
// to the end.
HeaderError ReadHeader(const uint8_t* header, uint32_t file_bytes, Header& out);

// One pattern cell.
struct Cell {
  uint16_t period = 0;  // 0: no note
  uint8_t sample = 0;   // 1-31, 0: none
  uint8_t effect = 0;   // 0-Fh
  uint8_t param = 0;
};
Cell DecodeCell(const uint8_t* bytes);

// Effects as bits: bit e for effect e (0-Fh), bit 16 + x for the extended command Ex.
uint32_t EffectBit(const Cell& cell);

// The effects the player plays; EffectName names a bit of the others for the load line.
constexpr uint32_t PLAYED_EFFECTS =
    0xFFFFu | (0xFFFFu << 16 & ~(1u << (16 + 0x3)) & ~(1u << (16 + 0xF)));
const char* EffectName(uint8_t bit);

}  // namespace mod
