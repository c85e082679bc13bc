// The BIOS int 9 side: which word each key stores, the shift states, and the type-ahead
// buffer of 16 words with 15 usable places.
#include "pc/emu/bios_keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace emu {
namespace {

constexpr uint8_t kA = 0x1E;
constexpr uint8_t kBreak = 0x80;

void Press(BiosKeyboard& bios, uint8_t code) {
  bios.OnScancode(code);
  bios.OnScancode(code | kBreak);
}

std::vector<uint16_t> TakeAll(BiosKeyboard& bios) {
  std::vector<uint16_t> words;
  for (uint16_t word = 0; bios.Take(word);) words.push_back(word);
  return words;
}

TEST(BiosKeyboard, GivenAnEmptyBuffer_WhenFifteenKeysArrive_ThenAllAreKeptInOrderWithoutABeep) {
  BiosKeyboard bios;
  // q w e r t y u i o p, then a s d f g: fifteen letters, scan codes 10h-19h and 1Eh-22h.
  const uint8_t codes[15] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                             0x18, 0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22};
  for (uint8_t code : codes) Press(bios, code);
  EXPECT_EQ(bios.Count(), 15);
  EXPECT_EQ(bios.beeps(), 0u);
  const std::vector<uint16_t> words = TakeAll(bios);
  ASSERT_EQ(words.size(), 15u);
  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i] >> 8, codes[i]) << "key " << i;
  EXPECT_TRUE(bios.Empty());
}

TEST(BiosKeyboard, GivenFifteenKeysWaiting_WhenTheSixteenthArrives_ThenItIsRefusedWithABeep) {
  BiosKeyboard bios;
  for (int i = 0; i < 15; ++i) Press(bios, kA);
  Press(bios, 0x30);  // b
  EXPECT_EQ(bios.beeps(), 1u);
  EXPECT_EQ(bios.Count(), 15);
  for (uint16_t word : TakeAll(bios)) EXPECT_EQ(word, 0x1E61);  // the b is not there
}

TEST(BiosKeyboard, GivenAFullBuffer_WhenOneKeyIsTaken_ThenExactlyOneMoreFits) {
  BiosKeyboard bios;
  for (int i = 0; i < 15; ++i) Press(bios, kA);
  uint16_t word = 0;
  ASSERT_TRUE(bios.Take(word));
  Press(bios, 0x30);  // b: fits in the freed place
  Press(bios, 0x2E);  // c: does not
  EXPECT_EQ(bios.beeps(), 1u);
  const std::vector<uint16_t> words = TakeAll(bios);
  ASSERT_EQ(words.size(), 15u);
  EXPECT_EQ(words.back(), 0x3062);
}

TEST(BiosKeyboard, GivenAFullBuffer_WhenKeysAreReleased_ThenNothingBeeps) {
  BiosKeyboard bios;
  for (int i = 0; i < 15; ++i) bios.OnScancode(kA);
  bios.OnScancode(kA | kBreak);
  bios.OnScancode(0xE0);
  bios.OnScancode(0x48 | kBreak);
  EXPECT_EQ(bios.beeps(), 0u);
}

TEST(BiosKeyboard, GivenManyKeysTakenOneByOne_WhenTheBufferWrapsAround_ThenOrderIsKept) {
  BiosKeyboard bios;
  const uint8_t letters[3] = {0x1E, 0x30, 0x2E};  // a b c
  for (int round = 0; round < 40; ++round) {
    Press(bios, letters[round % 3]);
    Press(bios, letters[(round + 1) % 3]);
    uint16_t first = 0, second = 0;
    ASSERT_TRUE(bios.Take(first));
    ASSERT_TRUE(bios.Take(second));
    EXPECT_EQ(first >> 8, letters[round % 3]);
    EXPECT_EQ(second >> 8, letters[(round + 1) % 3]);
    EXPECT_TRUE(bios.Empty());
  }
}

TEST(BiosKeyboard, GivenWaitingKeys_WhenFlushed_ThenTheBufferIsEmptyAndFillsAgain) {
  BiosKeyboard bios;
  for (int i = 0; i < 15; ++i) Press(bios, kA);
  bios.Flush();
  EXPECT_TRUE(bios.Empty());
  uint16_t word = 0;
  EXPECT_FALSE(bios.Take(word));
  for (int i = 0; i < 15; ++i) Press(bios, kA);
  EXPECT_EQ(bios.Count(), 15);
  EXPECT_EQ(bios.beeps(), 0u);
}

struct KeyCase {
  const char* name;
  std::vector<uint8_t> bytes;   // as int 9 receives them
  std::vector<uint16_t> words;  // what the buffer then holds
};

class BiosKeyWords : public testing::TestWithParam<KeyCase> {};

TEST_P(BiosKeyWords, GivenTheBytesOfAKey_WhenTheHandlerRuns_ThenItStoresTheUsBiosWord) {
  BiosKeyboard bios;
  for (uint8_t byte : GetParam().bytes) bios.OnScancode(byte);
  EXPECT_EQ(TakeAll(bios), GetParam().words);
}

// Shift 2Ah/36h, Ctrl 1Dh, Alt 38h, Caps Lock 3Ah, Num Lock 45h; E0h the gray-key prefix.
INSTANTIATE_TEST_SUITE_P(
    UsLayout, BiosKeyWords,
    testing::Values(
        KeyCase{"LetterA", {0x1E, 0x9E}, {0x1E61}},
        KeyCase{"ShiftA", {0x2A, 0x1E, 0x9E, 0xAA}, {0x1E41}},
        KeyCase{"RightShiftZ", {0x36, 0x2C, 0xB6}, {0x2C5A}},
        KeyCase{"ShiftReleasedBeforeTheKey", {0x2A, 0xAA, 0x1E}, {0x1E61}},
        KeyCase{"OneShiftReleasedTheOtherHeld", {0x2A, 0x36, 0xAA, 0x1E}, {0x1E41}},
        KeyCase{"CapsLockA", {0x3A, 0xBA, 0x1E}, {0x1E41}},
        KeyCase{"CapsLockShiftA", {0x3A, 0xBA, 0x2A, 0x1E}, {0x1E61}},
        KeyCase{"CapsLockLeavesDigits", {0x3A, 0xBA, 0x02}, {0x0231}},
        KeyCase{"CapsLockRepeatTogglesOnce", {0x3A, 0x3A, 0x3A, 0xBA, 0x1E}, {0x1E41}},
        KeyCase{"CapsLockTwice", {0x3A, 0xBA, 0x3A, 0xBA, 0x1E}, {0x1E61}},
        KeyCase{"Digit1", {0x02}, {0x0231}}, KeyCase{"ShiftDigit1", {0x2A, 0x02}, {0x0221}},
        KeyCase{"Digit0", {0x0B}, {0x0B30}}, KeyCase{"Esc", {0x01, 0x81}, {0x011B}},
        KeyCase{"Enter", {0x1C}, {0x1C0D}}, KeyCase{"Backspace", {0x0E}, {0x0E08}},
        KeyCase{"Tab", {0x0F}, {0x0F09}}, KeyCase{"ShiftTab", {0x2A, 0x0F}, {0x0F00}},
        KeyCase{"Space", {0x39}, {0x3920}}, KeyCase{"CtrlC", {0x1D, 0x2E, 0x9D}, {0x2E03}},
        KeyCase{"RightCtrlC", {0xE0, 0x1D, 0x2E}, {0x2E03}},
        KeyCase{"AltX", {0x38, 0x2D, 0xB8}, {0x2D00}},
        KeyCase{"AltReleased", {0x38, 0xB8, 0x2D}, {0x2D78}}, KeyCase{"F1", {0x3B}, {0x3B00}},
        KeyCase{"ShiftF1", {0x2A, 0x3B}, {0x5400}}, KeyCase{"F10", {0x44}, {0x4400}},
        KeyCase{"F11", {0x57}, {0x8500}}, KeyCase{"F12", {0x58}, {0x8600}},
        KeyCase{"KeypadUpNumLockOff", {0x48, 0xC8}, {0x4800}},
        KeyCase{"KeypadUpNumLockOn", {0x45, 0xC5, 0x48}, {0x4838}},
        KeyCase{"KeypadUpNumLockOnShift", {0x45, 0xC5, 0x2A, 0x48}, {0x4800}},
        KeyCase{"KeypadFiveNumLockOff", {0x4C}, {}}, KeyCase{"KeypadMinus", {0x4A}, {0x4A2D}},
        KeyCase{"GrayUp", {0xE0, 0x48, 0xE0, 0xC8}, {0x4800}},
        KeyCase{"GrayDown", {0xE0, 0x50}, {0x5000}}, KeyCase{"GrayLeft", {0xE0, 0x4B}, {0x4B00}},
        KeyCase{"GrayRight", {0xE0, 0x4D}, {0x4D00}},
        KeyCase{"GrayUpIgnoresNumLock", {0x45, 0xC5, 0xE0, 0x48}, {0x4800}},
        KeyCase{"GrayUpWithFakeShift", {0x45, 0xC5, 0xE0, 0x2A, 0xE0, 0x48}, {0x4800}},
        KeyCase{"FakeShiftIsNoShift", {0xE0, 0x2A, 0x1E}, {0x1E61}},
        KeyCase{"CtrlGrayLeft", {0x1D, 0xE0, 0x4B}, {0x7300}},
        KeyCase{"KeypadEnter", {0xE0, 0x1C, 0xE0, 0x9C}, {0x1C0D}},
        KeyCase{"KeypadSlash", {0x2A, 0xE0, 0x35}, {0x352F}},
        KeyCase{"PauseStoresNothing", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x1E}, {0x1E61}},
        KeyCase{"BreakCodesStoreNothing", {0x9E, 0x81, 0xE0, 0xC8}, {}}),
    [](const testing::TestParamInfo<KeyCase>& key) { return key.param.name; });

}  // namespace
}  // namespace emu
