#include "pc/dos/player/mod_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "mod_writer.h"
#include "score.h"

namespace {

// A module of `patterns` patterns with one sample of `sample_words` words, as bytes.
std::vector<uint8_t> Module(const char* signature, uint8_t channels, uint8_t patterns,
                            uint16_t sample_words, uint16_t loop_start_words = 0,
                            uint16_t loop_words = 1) {
  std::vector<uint8_t> bytes(
      mod::HEADER_BYTES + size_t(patterns) * 64 * channels * 4 + 2u * sample_words, 0);
  std::memcpy(bytes.data(), "test", 4);
  uint8_t* sample = bytes.data() + 20;
  sample[22] = uint8_t(sample_words >> 8);
  sample[23] = uint8_t(sample_words);
  sample[24] = 0x0F;  // finetune -1
  sample[25] = 70;    // above 64: taken as 64
  sample[26] = uint8_t(loop_start_words >> 8);
  sample[27] = uint8_t(loop_start_words);
  sample[28] = uint8_t(loop_words >> 8);
  sample[29] = uint8_t(loop_words);
  bytes[950] = patterns;
  for (uint8_t i = 0; i < patterns; ++i) bytes[952 + i] = i;
  std::memcpy(bytes.data() + 1080, signature, 4);
  return bytes;
}

mod::HeaderError Read(const std::vector<uint8_t>& bytes, mod::Header& header) {
  return mod::ReadHeader(bytes.data(), uint32_t(bytes.size()), header);
}

TEST(ModFormatTest, TheIssuesThemeReadsAsFourChannelsWithEverySampleInTheFile) {
  const std::vector<uint8_t> theme = modgen::WriteModule(modgen::ReadScore(TARVOK_THEME_SCORE));
  mod::Header header;
  ASSERT_EQ(Read(theme, header), mod::HeaderError::kNone);
  EXPECT_EQ(header.channels, 4);
  EXPECT_EQ(header.song_length, 13);
  EXPECT_STREQ(header.title, "tarvok #2");
  EXPECT_EQ(header.body_bytes, theme.size() - mod::HEADER_BYTES);
  uint32_t end = header.pattern_bytes * header.patterns;
  for (const mod::SampleInfo& s : header.samples) {
    EXPECT_EQ(s.offset, end);
    end += s.length;
  }
  EXPECT_EQ(end, header.body_bytes);
}

TEST(ModFormatTest, TheSignatureGivesTheChannels) {
  const struct {
    const char* signature;
    uint8_t channels;
    mod::HeaderError error;
  } cases[] = {
      {"M.K.", 4, mod::HeaderError::kNone},
      {"M!K!", 4, mod::HeaderError::kNone},
      {"FLT4", 4, mod::HeaderError::kNone},
      {"6CHN", 6, mod::HeaderError::kNone},
      {"8CHN", 8, mod::HeaderError::kNone},
      {"16CH", 16, mod::HeaderError::kTooManyChannels},
      {"\0\0\0\0", 0, mod::HeaderError::kNoSignature},
      {"M.K", 0, mod::HeaderError::kNoSignature},
  };
  for (const auto& c : cases) {
    mod::Header header;
    EXPECT_EQ(Read(Module(c.signature, c.channels == 0 ? 4 : c.channels, 1, 8), header), c.error)
        << c.signature;
    EXPECT_EQ(header.channels, c.channels) << c.signature;
  }
}

TEST(ModFormatTest, SampleFieldsAreWordsVolumeIsCappedAndFinetuneIsSigned) {
  mod::Header header;
  ASSERT_EQ(Read(Module("M.K.", 4, 2, 100, 10, 40), header), mod::HeaderError::kNone);
  const mod::SampleInfo& s = header.samples[0];
  EXPECT_EQ(s.offset, 2u * 1024);
  EXPECT_EQ(s.length, 200u);
  EXPECT_EQ(s.loop_start, 20u);
  EXPECT_EQ(s.loop_length, 80u);
  EXPECT_EQ(s.volume, 64);
  EXPECT_EQ(s.finetune, -1);
}

TEST(ModFormatTest, ALoopOfOneWordIsNoLoopAndALoopPastTheEndIsCut) {
  mod::Header header;
  ASSERT_EQ(Read(Module("M.K.", 4, 1, 100, 0, 1), header), mod::HeaderError::kNone);
  EXPECT_EQ(header.samples[0].loop_length, 0u);
  ASSERT_EQ(Read(Module("M.K.", 4, 1, 100, 90, 40), header), mod::HeaderError::kNone);
  EXPECT_EQ(header.samples[0].loop_start, 180u);
  EXPECT_EQ(header.samples[0].loop_length, 20u);
}

TEST(ModFormatTest, AFileCutInItsSamplesKeepsWhatItHoldsAndOneCutInItsPatternsIsRefused) {
  std::vector<uint8_t> bytes = Module("M.K.", 4, 1, 100);
  bytes.resize(bytes.size() - 50);
  mod::Header header;
  ASSERT_EQ(Read(bytes, header), mod::HeaderError::kNone);
  EXPECT_EQ(header.samples[0].length, 150u);
  EXPECT_EQ(header.body_bytes, 1024u + 150u);
  bytes.resize(mod::HEADER_BYTES + 1000);
  EXPECT_EQ(Read(bytes, header), mod::HeaderError::kPatternsCutShort);
  bytes.resize(100);
  EXPECT_EQ(Read(bytes, header), mod::HeaderError::kTooShort);
}

TEST(ModFormatTest, AnOrderListOfNoneOrOver128IsRefused) {
  std::vector<uint8_t> bytes = Module("M.K.", 4, 1, 8);
  mod::Header header;
  bytes[950] = 0;
  EXPECT_EQ(Read(bytes, header), mod::HeaderError::kNoOrders);
  bytes[950] = 129;
  EXPECT_EQ(Read(bytes, header), mod::HeaderError::kNoOrders);
}

TEST(ModFormatTest, AnOrderOfAPatternAbove127IsRefusedPlayedOrNot) {
  // 128 patterns stored, so that a refusal is for the order and not for the file's size.
  const std::vector<uint8_t> stored = Module("M.K.", 4, 128, 8);
  const struct {
    uint8_t song_length, order, pattern;
    mod::HeaderError error;
  } cases[] = {
      {128, 127, 127, mod::HeaderError::kNone},  // ProTracker's last pattern
      {1, 0, 128, mod::HeaderError::kNoOrders},
      {1, 0, 0xFF, mod::HeaderError::kNoOrders},    // would have counted 256 patterns
      {1, 100, 0xFF, mod::HeaderError::kNoOrders},  // past the song's length: stored all the same
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "order " << int(c.order) << " = " << int(c.pattern));
    std::vector<uint8_t> bytes = stored;
    bytes[950] = c.song_length;
    bytes[952 + c.order] = c.pattern;
    mod::Header header;
    EXPECT_EQ(Read(bytes, header), c.error);
    if (c.error == mod::HeaderError::kNone) {
      EXPECT_EQ(header.patterns, 128);
    }
  }
}

TEST(ModFormatTest, EveryOrderCountsForThePatternsStored) {
  std::vector<uint8_t> bytes = Module("M.K.", 4, 3, 8);
  bytes[950] = 1;
  bytes[952 + 1] = bytes[952 + 2] = 0;
  bytes[952 + 100] = 2;  // beyond the song's length, still stored
  mod::Header header;
  ASSERT_EQ(Read(bytes, header), mod::HeaderError::kNone);
  EXPECT_EQ(header.patterns, 3);
  EXPECT_EQ(header.samples[0].offset, 3u * 1024);
}

TEST(ModFormatTest, CellsAndEffectBits) {
  const uint8_t cell[4] = {0x11, 0xAC, 0x4C, 0x20};  // sample 14h, period 1ACh, C20
  const mod::Cell c = mod::DecodeCell(cell);
  EXPECT_EQ(c.sample, 0x14);
  EXPECT_EQ(c.period, 0x1AC);
  EXPECT_EQ(c.effect, 0xC);
  EXPECT_EQ(c.param, 0x20);
  EXPECT_EQ(mod::EffectBit(c), 1u << 0xC);
  EXPECT_EQ(mod::EffectBit(mod::Cell{0, 0, 0, 0}), 0u);  // no arpeggio without a parameter
  const mod::Cell invert_loop{0, 0, 0xE, 0xF3};
  EXPECT_EQ(mod::EffectBit(invert_loop), 1u << (16 + 0xF));
  EXPECT_EQ(mod::EffectBit(invert_loop) & mod::PLAYED_EFFECTS, 0u);
  EXPECT_NE(mod::EffectBit(mod::Cell{0, 0, 0xE, 0x60}) & mod::PLAYED_EFFECTS, 0u);  // E6x
  EXPECT_STREQ(mod::EffectName(16 + 0xF), "EFx (invert loop)");
}

TEST(ModFormatTest, ACellsSampleNumberPastThe31SlotsNamesNoSample) {
  // The player indexes the slots by the number: 20h and FFh would read past them.
  const struct {
    uint8_t high, low;
    uint8_t sample;
  } cases[] = {{0x10, 0xF0, 31}, {0x20, 0x00, 0}, {0xF0, 0xF0, 0}, {0x00, 0x10, 1}};
  for (const auto& c : cases) {
    const uint8_t bytes[4] = {c.high, 0xAC, c.low, 0};
    EXPECT_EQ(mod::DecodeCell(bytes).sample, c.sample) << int(c.high) << " " << int(c.low);
  }
}

}  // namespace
