// Conventional memory: real-mode addressing, the 640 KiB limit, little-endian words, and the
// far entries that resident programs register.
#include "pc/emu/conventional_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace emu {
namespace {

TEST(ConventionalMemory, GivenFreshMemory_ThenEveryByteBelow640KiBIsZero) {
  ConventionalMemory memory;
  EXPECT_EQ(memory.Peek8(0x0000, 0x0000), 0);
  EXPECT_EQ(memory.Peek16(0x1234, 0x5678), 0);
  EXPECT_EQ(memory.Peek8(0x9FFF, 0x000F), 0);
}

TEST(ConventionalMemory, GivenAWord_ThenItIsStoredLowByteFirst) {
  ConventionalMemory memory;
  memory.Poke16(0x1000, 0x0125, 0x1A2B);
  EXPECT_EQ(memory.Peek8(0x1000, 0x0125), 0x2B);
  EXPECT_EQ(memory.Peek8(0x1000, 0x0126), 0x1A);
  EXPECT_EQ(memory.Peek16(0x1000, 0x0125), 0x1A2B);
  memory.Poke8(0x1000, 0x0127, 0xCD);
  EXPECT_EQ(memory.Peek16(0x1000, 0x0126), 0xCD1A);
}

TEST(ConventionalMemory, GivenTwoSegmentOffsetPairsForOneAddress_ThenTheySeeTheSameByte) {
  ConventionalMemory memory;
  memory.Poke8(0x1234, 0x0010, 0x77);
  EXPECT_EQ(memory.Peek8(0x1235, 0x0000), 0x77);
  EXPECT_EQ(memory.Peek8(0x0000, 0x0000), 0x00);
  memory.Poke8(0x0000, 0xFFFF, 0x55);             // offsets reach 64 KiB past the segment
  EXPECT_EQ(memory.Peek8(0x1000, 0x0000), 0x00);  // 10000h, the byte after it
  EXPECT_EQ(memory.Peek8(0x0FFF, 0x000F), 0x55);
}

TEST(ConventionalMemory, GivenAWordAtOffsetFFFFh_ThenItsHighByteIsAtOffset0OfTheSameSegment) {
  ConventionalMemory memory;
  memory.Poke16(0x2000, 0xFFFF, 0xABCD);
  EXPECT_EQ(memory.Peek8(0x2000, 0xFFFF), 0xCD);
  EXPECT_EQ(memory.Peek8(0x2000, 0x0000), 0xAB);
  EXPECT_EQ(memory.Peek8(0x3000, 0x0000), 0x00);  // not the next linear byte
  EXPECT_EQ(memory.Peek16(0x2000, 0xFFFF), 0xABCD);
}

TEST(ConventionalMemory, GivenAddressesAt640KiBAndAbove_ThenReadsGiveFFhAndWritesAreDropped) {
  ConventionalMemory memory;
  memory.Poke8(0xA000, 0x0000, 0x12);
  EXPECT_EQ(memory.Peek8(0xA000, 0x0000), 0xFF);
  memory.Poke16(0xFFFF, 0xFFFF, 0x1234);  // 10FFEFh, past the first megabyte
  EXPECT_EQ(memory.Peek16(0xFFFF, 0xFFFF), 0xFFFF);
  // The last byte of conventional memory holds, the next does not.
  memory.Poke16(0x9FFF, 0x000F, 0x3456);
  EXPECT_EQ(memory.Peek8(0x9FFF, 0x000F), 0x56);
  EXPECT_EQ(memory.Peek16(0x9FFF, 0x000F), 0xFF56);
  EXPECT_EQ(memory.Peek8(0x0000, 0x0000), 0x00);  // nothing wrapped round to the bottom
}

TEST(ConventionalMemory, GivenARegisteredEntry_WhenCalledThere_ThenItGetsTheArgument) {
  ConventionalMemory memory;
  std::vector<uint16_t> calls;
  memory.RegisterFarEntry(0x1234, 0x0010, [&](uint16_t argument) { calls.push_back(argument); });
  memory.FarCall(0x1234, 0x0010, 3);
  memory.FarCall(0x1235, 0x0000, 2);  // the same address written another way
  EXPECT_EQ(calls, (std::vector<uint16_t>{3, 2}));
  EXPECT_EQ(memory.stray_calls(), 0u);
}

TEST(ConventionalMemory, GivenNoEntryAtAnAddress_WhenCalledThere_ThenTheCallIsCountedAsStray) {
  ConventionalMemory memory;
  int calls = 0;
  memory.RegisterFarEntry(0x1234, 0x0010, [&](uint16_t) { ++calls; });
  memory.FarCall(0x1234, 0x0011, 0);
  memory.FarCall(0x0000, 0x0000, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(memory.stray_calls(), 2u);
}

TEST(ConventionalMemory, GivenAnEntryRegisteredAgain_ThenTheNewOneIsCalledAndAnEmptyOneRemovesIt) {
  ConventionalMemory memory;
  int first = 0, second = 0;
  memory.RegisterFarEntry(0x2000, 0x0000, [&](uint16_t) { ++first; });
  memory.RegisterFarEntry(0x2000, 0x0000, [&](uint16_t) { ++second; });
  memory.FarCall(0x2000, 0x0000, 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  memory.RegisterFarEntry(0x2000, 0x0000, nullptr);
  memory.FarCall(0x2000, 0x0000, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(memory.stray_calls(), 1u);
}

TEST(ConventionalMemory, GivenAnEntryThatReplacesItselfWhileRunning_ThenTheCallEndsSafely) {
  ConventionalMemory memory;
  std::vector<int> calls;
  memory.RegisterFarEntry(0x2000, 0x0000, [&](uint16_t argument) {
    calls.push_back(argument);
    memory.RegisterFarEntry(0x2000, 0x0000, [&](uint16_t again) { calls.push_back(100 + again); });
    calls.push_back(argument);  // still running after its own entry was replaced
  });
  memory.FarCall(0x2000, 0x0000, 1);
  memory.FarCall(0x2000, 0x0000, 2);
  EXPECT_EQ(calls, (std::vector<int>{1, 1, 102}));
}

TEST(ConventionalMemory, GivenAnEntry_ThenItCanUpdateAControlBlockThatTheCallerReads) {
  // The shape of a resident player: a command entry that counts in its control block.
  ConventionalMemory memory;
  memory.RegisterFarEntry(0x3000, 0x0200, [&](uint16_t) {
    memory.Poke16(0x3000, 0x0125, static_cast<uint16_t>(memory.Peek16(0x3000, 0x0125) + 1));
  });
  for (int i = 0; i < 25; ++i) memory.FarCall(0x3000, 0x0200, 2);
  EXPECT_EQ(memory.Peek16(0x3000, 0x0125), 25);
}

}  // namespace
}  // namespace emu
