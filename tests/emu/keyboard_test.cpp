// The keyboard and its controller: port 60h, the E0h prefix of the gray keys, and typematic
// repeats of the key pressed last, every byte also reaching the BIOS buffer.
#include "pc/emu/keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/emu/bios_keyboard.h"

namespace emu {
namespace {

constexpr uint8_t kA = 0x1E;
constexpr uint8_t kB = 0x30;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kEnter = 0x1C;
constexpr uint8_t kNumLock = 0x45;
constexpr uint64_t kDelay = Keyboard::kTypematicDelayUs;
constexpr uint64_t kPeriod = Keyboard::kTypematicPeriodUs;

class KeyboardTest : public testing::Test {
 protected:
  BiosKeyboard bios_;
  Keyboard keyboard_{bios_};
};

TEST_F(KeyboardTest, GivenAFreshKeyboard_WhenNothingIsPressed_ThenNoRepeatIsDue) {
  EXPECT_EQ(keyboard_.NextEventUs(), UINT64_MAX);
  EXPECT_EQ(keyboard_.bytes_sent(), 0u);
}

TEST_F(KeyboardTest, GivenAKeyPressedAndReleased_ThenPort60hHoldsTheMakeThenTheBreakCode) {
  keyboard_.KeyDown(kA, false, 0);
  EXPECT_EQ(keyboard_.ReadData(), kA);
  EXPECT_EQ(keyboard_.ReadData(), kA);  // reading consumes nothing
  keyboard_.KeyUp(kA, false, 1000);
  EXPECT_EQ(keyboard_.ReadData(), kA | 0x80);
  EXPECT_EQ(keyboard_.bytes_sent(), 2u);
  uint16_t word = 0;
  ASSERT_TRUE(bios_.Take(word));
  EXPECT_EQ(word, 0x1E61);
  EXPECT_TRUE(bios_.Empty());
}

TEST_F(KeyboardTest, GivenTheGrayUpArrow_WhenPressedAndReleased_ThenE0hPrecedesMakeAndBreak) {
  // With Num Lock on, keypad 8 types '8'; only the E0h prefix makes the BIOS see a gray key.
  keyboard_.KeyDown(kNumLock, false, 0);
  keyboard_.KeyUp(kNumLock, false, 0);
  const uint64_t before = keyboard_.bytes_sent();
  keyboard_.KeyDown(kUp, true, 0);
  EXPECT_EQ(keyboard_.bytes_sent() - before, 2u);
  EXPECT_EQ(keyboard_.ReadData(), kUp);
  keyboard_.KeyUp(kUp, true, 0);
  EXPECT_EQ(keyboard_.bytes_sent() - before, 4u);
  EXPECT_EQ(keyboard_.ReadData(), 0xC8);
  keyboard_.KeyDown(kUp, false, 0);  // keypad 8 for comparison
  uint16_t gray = 0, keypad = 0;
  ASSERT_TRUE(bios_.Take(gray));
  ASSERT_TRUE(bios_.Take(keypad));
  EXPECT_EQ(gray, 0x4800);
  EXPECT_EQ(keypad, 0x4838);
}

TEST_F(KeyboardTest, GivenTheKeypadEnter_WhenPressed_ThenItSendsE0h1ChAndStoresEnter) {
  keyboard_.KeyDown(kEnter, true, 0);
  EXPECT_EQ(keyboard_.bytes_sent(), 2u);
  EXPECT_EQ(keyboard_.ReadData(), kEnter);
  keyboard_.KeyUp(kEnter, true, 0);
  EXPECT_EQ(keyboard_.ReadData(), kEnter | 0x80);
  EXPECT_EQ(keyboard_.bytes_sent(), 4u);
  uint16_t word = 0;
  ASSERT_TRUE(bios_.Take(word));
  EXPECT_EQ(word, 0x1C0D);
}

TEST_F(KeyboardTest, GivenAHeldKey_ThenTheFirstRepeatComesAt500msAndThenEvery100ms) {
  keyboard_.KeyDown(kA, false, 1000);
  EXPECT_EQ(keyboard_.NextEventUs(), 1000 + kDelay);
  keyboard_.Advance(1000 + kDelay - 1);
  EXPECT_EQ(bios_.Count(), 1);
  keyboard_.Advance(1000 + kDelay);
  EXPECT_EQ(bios_.Count(), 2);
  EXPECT_EQ(keyboard_.ReadData(), kA);
  EXPECT_EQ(keyboard_.NextEventUs(), 1000 + kDelay + kPeriod);
  keyboard_.Advance(1000 + kDelay + kPeriod - 1);
  EXPECT_EQ(bios_.Count(), 2);
  keyboard_.Advance(1000 + kDelay + 5 * kPeriod);  // five more, sent in one advance
  EXPECT_EQ(bios_.Count(), 7);
  EXPECT_EQ(keyboard_.bytes_sent(), 7u);
}

TEST_F(KeyboardTest, GivenARepeatingKey_WhenReleased_ThenItStopsRepeating) {
  keyboard_.KeyDown(kA, false, 0);
  keyboard_.KeyUp(kA, false, kDelay + kPeriod / 2);  // after one repeat
  EXPECT_EQ(keyboard_.ReadData(), kA | 0x80);
  EXPECT_EQ(keyboard_.NextEventUs(), UINT64_MAX);
  keyboard_.Advance(10 * kDelay);
  EXPECT_EQ(keyboard_.ReadData(), kA | 0x80);
  EXPECT_EQ(bios_.Count(), 2);
}

TEST_F(KeyboardTest, GivenAHeldKey_WhenAnotherIsPressed_ThenOnlyTheNewestRepeats) {
  keyboard_.KeyDown(kA, false, 0);
  keyboard_.KeyDown(kB, false, 300000);
  EXPECT_EQ(keyboard_.NextEventUs(), 300000 + kDelay);
  keyboard_.Advance(300000 + kDelay - 1);  // a's repeat at 500 ms does not come
  EXPECT_EQ(keyboard_.ReadData(), kB);
  EXPECT_EQ(bios_.Count(), 2);
  keyboard_.Advance(300000 + kDelay + kPeriod);
  EXPECT_EQ(bios_.Count(), 4);
  uint16_t word = 0;
  for (uint16_t expected : {0x1E61, 0x3062, 0x3062, 0x3062}) {
    ASSERT_TRUE(bios_.Take(word));
    EXPECT_EQ(word, expected);
  }
}

TEST_F(KeyboardTest, GivenTwoHeldKeys_WhenTheOlderIsReleased_ThenTheNewestGoesOnRepeating) {
  keyboard_.KeyDown(kA, false, 0);
  keyboard_.KeyDown(kB, false, 100000);
  keyboard_.KeyUp(kA, false, 200000);
  EXPECT_EQ(keyboard_.ReadData(), kA | 0x80);
  EXPECT_EQ(keyboard_.NextEventUs(), 100000 + kDelay);
  keyboard_.Advance(100000 + kDelay);
  EXPECT_EQ(keyboard_.ReadData(), kB);
}

TEST_F(KeyboardTest, GivenTheNewestKeyReleased_WhenAnOlderOneIsStillDown_ThenNothingRepeats) {
  keyboard_.KeyDown(kA, false, 0);
  keyboard_.KeyDown(kB, false, 100000);
  keyboard_.KeyUp(kB, false, 200000);
  EXPECT_EQ(keyboard_.NextEventUs(), UINT64_MAX);
  keyboard_.Advance(5 * kDelay);
  EXPECT_EQ(keyboard_.ReadData(), kB | 0x80);
}

TEST_F(KeyboardTest, GivenAHeldGrayArrow_ThenEachRepeatSendsThePrefixAgain) {
  keyboard_.KeyDown(kNumLock, false, 0);
  keyboard_.KeyUp(kNumLock, false, 0);
  bios_.Flush();
  const uint64_t before = keyboard_.bytes_sent();
  keyboard_.KeyDown(kUp, true, 0);
  keyboard_.Advance(kDelay + 2 * kPeriod);  // three repeats
  EXPECT_EQ(keyboard_.bytes_sent() - before, 8u);
  EXPECT_EQ(bios_.Count(), 4);
  uint16_t word = 0;
  while (bios_.Take(word)) EXPECT_EQ(word, 0x4800);  // never keypad 8's 4838h
}

TEST_F(KeyboardTest, GivenAHeldKey_WhenTheHostRepeatsItsPress_ThenNothingIsSentOrRestarted) {
  keyboard_.KeyDown(kA, false, 0);
  keyboard_.KeyDown(kA, false, 400000);  // a host's own key repeat
  EXPECT_EQ(keyboard_.bytes_sent(), 1u);
  EXPECT_EQ(keyboard_.NextEventUs(), kDelay);
}

TEST_F(KeyboardTest, GivenAKeyThatIsNotDown_WhenReleased_ThenNoBreakCodeIsSent) {
  keyboard_.KeyUp(kA, false, 0);
  keyboard_.KeyDown(kA, false, 0);
  keyboard_.KeyUp(kA, true, 0);  // the gray twin of the key is not down
  EXPECT_EQ(keyboard_.bytes_sent(), 1u);
  EXPECT_EQ(keyboard_.ReadData(), kA);
}

TEST_F(KeyboardTest, GivenAHeldKeyForManyRepeats_ThenTheBiosBufferFillsAndBeeps) {
  keyboard_.KeyDown(kA, false, 0);
  keyboard_.Advance(kDelay + 19 * kPeriod);  // 1 press + 20 repeats
  EXPECT_EQ(bios_.Count(), 15);
  EXPECT_EQ(bios_.beeps(), 6u);
  EXPECT_EQ(keyboard_.ReadData(), kA);  // the port goes on showing the key
}

TEST_F(KeyboardTest, GivenAnInvalidMakeCode_ThenItIsIgnored) {
  keyboard_.KeyDown(0x00, false, 0);
  keyboard_.KeyDown(0x9E, false, 0);
  EXPECT_EQ(keyboard_.bytes_sent(), 0u);
  EXPECT_EQ(keyboard_.NextEventUs(), UINT64_MAX);
}

}  // namespace
}  // namespace emu
