// The DOS console input services that read the BIOS type-ahead buffer: function 08h without
// its wait, and function 0Ch with AL = 00h.
#pragma once

#include <cstdint>

#include "pc/emu/bios_keyboard.h"

namespace emu {

class DosConsole {
 public:
  explicit DosConsole(BiosKeyboard& bios) : bios_(bios) {}

  // Function 08h once the buffer holds a key: false when there is nothing to read. A key with
  // no character (ASCII 00h, or E0h from a gray key) reads as 00h, and its scan code comes at
  // the next call.
  bool ReadKey(uint8_t& character);
  // Function 0Ch with AL = 00h: empties the type-ahead buffer and reads nothing.
  void Flush();

 private:
  BiosKeyboard& bios_;
  bool scan_pending_ = false;  // the second byte of an extended key is still to be read
  uint8_t pending_scan_ = 0;
};

}  // namespace emu
