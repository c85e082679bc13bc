// The keyboard and its controller: port 60h holds the last scancode-set-1 byte sent; a held
// key repeats by itself (typematic); every byte also goes to the BIOS handler.
#pragma once

#include <cstdint>

#include "pc/emu/bios_keyboard.h"

namespace emu {

class Keyboard {
 public:
  explicit Keyboard(BiosKeyboard& bios) : bios_(bios) {}

  void KeyDown(uint8_t make_code, bool extended, uint64_t now_us);
  void KeyUp(uint8_t make_code, bool extended, uint64_t now_us);
  // Sends the typematic repeats due up to now_us.
  void Advance(uint64_t now_us);
  // When the next repeat is due, or UINT64_MAX when no key is held.
  uint64_t NextEventUs() const;
  uint8_t ReadData() const { return data_; }           // port 60h
  uint64_t bytes_sent() const { return bytes_sent_; }  // prefixes included

  static constexpr uint64_t kTypematicDelayUs = 500000;
  static constexpr uint64_t kTypematicPeriodUs = 100000;  // 10 per second

 private:
  void Send(uint8_t byte);
  void SendCode(uint8_t code, bool extended);
  static int KeyIndex(uint8_t make_code, bool extended) {
    return (extended ? 0x80 : 0) | make_code;
  }

  BiosKeyboard& bios_;
  // Which keys are down, by make code, gray keys in the upper half: a key goes down once and
  // comes up once, whatever repeat events a host passes on.
  bool down_[256] = {};
  uint8_t data_ = 0;
  uint64_t bytes_sent_ = 0;
  uint8_t held_code_ = 0;  // the key that repeats: the last one pressed and still down
  bool held_extended_ = false;
  uint64_t next_repeat_us_ = UINT64_MAX;
};

}  // namespace emu
