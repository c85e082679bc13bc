// The BIOS keyboard handler's side: scancodes become (scan, ASCII) words in the 16-word
// type-ahead buffer at 40:1Eh, of which 15 places are usable; a full buffer beeps.
#pragma once

#include <cstdint>

namespace emu {

class BiosKeyboard {
 public:
  // One byte from the keyboard, as int 9 sees it (make, break, E0h prefix).
  void OnScancode(uint8_t byte);
  bool Empty() const;
  bool Take(uint16_t& word);  // the oldest word; false when empty
  void Flush();
  uint64_t beeps() const { return beeps_; }  // keys refused because the buffer was full

 private:
  static constexpr int kSlots = 16;
  uint16_t buffer_[kSlots] = {};
  int head_ = 0;
  int tail_ = 0;
  bool extended_ = false;
  bool shift_ = false;
  bool ctrl_ = false;
  bool alt_ = false;
  uint64_t beeps_ = 0;
};

}  // namespace emu
