// A machine restarted as a fresh one: every block takes the fresh one's state by assignment, so
// video and conventional memory are copied into the buffers this machine already has.
#include <memory>
#include <stdexcept>

#include "pc/emu/machine.h"
#define TARVOK_EMU_INSIDE
#include "pc/emu/machine_inside.h"

namespace emu {

void Machine::Restart(const Machine& fresh) {
  const Impl& from = *fresh.impl_;
  Impl& to = *impl_;
  if (&from == &to) throw std::invalid_argument("a machine cannot restart as itself");
  if (!(from.config == to.config)) {
    throw std::invalid_argument("the machine to restart as has another config");
  }
  if (from.clock.now_us() != 0 || from.frames != 0 || from.keyboard.bytes_sent() != 0) {
    throw std::invalid_argument("the machine to restart as has run");
  }
  if (to.in_events) throw std::invalid_argument("a machine cannot restart inside its frame");

  // DOS's handles: the fresh machine has none open.
  constexpr uint16_t kFirstFileHandle = 5;
  constexpr uint16_t kLastHandle = 0xFF;
  uint16_t error = 0;
  for (uint16_t handle = kFirstFileHandle; handle <= kLastHandle; ++handle) {
    to.files.Close(handle, error);
  }
  to.clock = from.clock;
  to.vga = from.vga;
  to.bios_video = from.bios_video;
  to.teletype = from.teletype;
  to.bios_keyboard = from.bios_keyboard;
  // The controller and DOS's console are wired to this machine's BIOS keyboard; the fresh
  // machine's are as they were made.
  std::destroy_at(&to.keyboard);
  std::construct_at(&to.keyboard, to.bios_keyboard);
  std::destroy_at(&to.console);
  std::construct_at(&to.console, to.bios_keyboard);
  to.mouse = from.mouse;
  to.multiplex = from.multiplex;
  to.memory = from.memory;
  to.mixer = from.mixer;
  to.frame_handler = from.frame_handler;
  to.frames = from.frames;
  to.unhandled_ports = from.unhandled_ports;
  to.beeps_seen = from.beeps_seen;
  to.status_reads = from.status_reads;
  to.last_status = from.last_status;
  to.status_until_us = from.status_until_us;
}

}  // namespace emu
