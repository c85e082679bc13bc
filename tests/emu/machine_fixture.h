// A fresh emulated PC bound to pc.h for each test, and the few register sequences a program
// uses, written as the program writes them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace emu::test {

constexpr uint16_t kSeqIndex = 0x3C4;
constexpr uint16_t kGfxIndex = 0x3CE;
constexpr uint16_t kCrtcIndex = 0x3D4;
constexpr uint16_t kCrtcData = 0x3D5;
constexpr uint16_t kMiscWrite = 0x3C2;
constexpr uint16_t kDacReadIndex = 0x3C7;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
constexpr uint16_t kStatus1 = 0x3DA;
constexpr uint8_t kRetraceBit = 0x08;

class MachineTest : public testing::Test {
 protected:
  explicit MachineTest(bool mouse_driver = true)
      : machine_(MachineConfig{std::filesystem::path(testing::TempDir()), mouse_driver}) {
    machine_.SetConsoleOutput(nullptr);
    Bind(&machine_);
  }
  ~MachineTest() override { Bind(nullptr); }

 public:
  static void SetMapMask(uint8_t mask) { pc::Out16(kSeqIndex, uint16_t(mask << 8 | 0x02)); }
  static void SelectReadPlane(int plane) {
    pc::Out8(kGfxIndex, 0x04);
    pc::Out8(kGfxIndex + 1, uint8_t(plane & 3));
  }
  static uint8_t ReadCrtc(uint8_t index) {
    pc::Out8(kCrtcIndex, index);
    return pc::In8(kCrtcData);
  }
  static void WriteCrtc(uint8_t index, uint8_t value) {
    pc::Out16(kCrtcIndex, uint16_t(value << 8 | index));
  }

  // BIOS mode 13h turned into the unchained 360 x 480 mode at 28.322 MHz, and cleared.
  static void SetTweakedMode() {
    static constexpr uint8_t kPairs[17][2] = {
        {0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
        {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
        {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}};
    pc::BiosSetMode(0x13);
    pc::Out16(kSeqIndex, 0x0604);  // chain-4 off
    pc::Out16(kSeqIndex, 0x0100);  // synchronous reset
    pc::Out8(kMiscWrite, 0xE7);
    pc::Out16(kSeqIndex, 0x0300);
    WriteCrtc(0x11, ReadCrtc(0x11) & 0x7F);  // lift the protection of 00h-07h
    for (const auto& pair : kPairs) WriteCrtc(pair[0], pair[1]);
    for (uint32_t offset = 0; offset < 90 * 480; ++offset) pc::VideoStore(uint16_t(offset), 0);
  }

  // Polls 3DAh as a retrace wait does: until bit 3 is `level`.
  static void PollRetraceUntil(bool level) {
    while (((pc::In8(kStatus1) & kRetraceBit) != 0) != level) {
    }
  }

 protected:
  Machine machine_;
};

}  // namespace emu::test
