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
  uint8_t ReadData() const { return data_; }  // port 60h

  static constexpr uint64_t kTypematicDelayUs = 500000;
  static constexpr uint64_t kTypematicPeriodUs = 100000;  // 10 per second

 private:
  void Send(uint8_t byte);

  BiosKeyboard& bios_;
  uint8_t data_ = 0;
  uint8_t held_code_ = 0;  // the key that repeats: the last one pressed and still down
  bool held_extended_ = false;
  uint64_t next_repeat_us_ = UINT64_MAX;
};

}  // namespace emu
