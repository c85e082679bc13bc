// The keyboard and its controller: each byte the keyboard sends is latched at port 60h and
// handed to the BIOS handler, as IRQ 1 would.
#include "pc/emu/keyboard.h"

namespace emu {
namespace {

constexpr uint8_t kExtendedPrefix = 0xE0;
constexpr uint8_t kBreakBit = 0x80;

// Set 1 make codes run from 01h to 7Fh; 00h is the keyboard's overrun code and anything with
// bit 7 set would read as a break code.
bool IsMakeCode(uint8_t code) { return code != 0 && (code & kBreakBit) == 0; }

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

void Keyboard::KeyDown(uint8_t make_code, bool extended, uint64_t now_us) {
  Advance(now_us);
  if (!IsMakeCode(make_code)) return;
  bool& down = down_[KeyIndex(make_code, extended)];
  if (down) return;  // a host's own auto-repeat; the keyboard makes its repeats itself
  down = true;
  SendCode(make_code, extended);
  // Typematic: only the key pressed last repeats.
  held_code_ = make_code;
  held_extended_ = extended;
  next_repeat_us_ = SaturatingAdd(now_us, kTypematicDelayUs);
}

void Keyboard::KeyUp(uint8_t make_code, bool extended, uint64_t now_us) {
  Advance(now_us);
  if (!IsMakeCode(make_code)) return;
  bool& down = down_[KeyIndex(make_code, extended)];
  if (!down) return;  // a key that is not down sends no break code
  down = false;
  SendCode(make_code | kBreakBit, extended);
  if (make_code == held_code_ && extended == held_extended_) {
    // Releasing the repeating key ends the repeat even if other keys are still down.
    held_code_ = 0;
    held_extended_ = false;
    next_repeat_us_ = UINT64_MAX;
  }
}

void Keyboard::Advance(uint64_t now_us) {
  while (held_code_ != 0 && next_repeat_us_ <= now_us) {
    SendCode(held_code_, held_extended_);
    next_repeat_us_ = SaturatingAdd(next_repeat_us_, kTypematicPeriodUs);
    if (next_repeat_us_ == UINT64_MAX) held_code_ = 0;  // the end of time: no more repeats
  }
}

uint64_t Keyboard::NextEventUs() const { return next_repeat_us_; }

void Keyboard::SendCode(uint8_t code, bool extended) {
  if (extended) Send(kExtendedPrefix);
  Send(code);
}

void Keyboard::Send(uint8_t byte) {
  data_ = byte;
  ++bytes_sent_;
  bios_.OnScancode(byte);
}

}  // namespace emu
