// Inside one emulated PC: its blocks, the port bus and the event loop that runs the beam and
// the keyboard as virtual time passes. For the emulated PC's own files and for tests that
// look at its blocks, each of which opts in by defining TARVOK_EMU_INSIDE before including
// this; hosts and the program see only machine.h.
#pragma once

#ifndef TARVOK_EMU_INSIDE
#error "machine_inside.h is for the emulated PC and its tests: define TARVOK_EMU_INSIDE first"
#endif

#include <algorithm>
#include <cstdint>
#include <functional>

#include "pc/emu/audio_mixer.h"
#include "pc/emu/bios_keyboard.h"
#include "pc/emu/bios_teletype.h"
#include "pc/emu/bios_video.h"
#include "pc/emu/clock.h"
#include "pc/emu/conventional_memory.h"
#include "pc/emu/dos_console.h"
#include "pc/emu/dos_files.h"
#include "pc/emu/keyboard.h"
#include "pc/emu/machine.h"
#include "pc/emu/mouse_driver.h"
#include "pc/emu/multiplex.h"
#include "pc/emu/vga.h"

namespace emu {

struct Machine::Impl {
  // The keyboard controller's data port.
  static constexpr uint16_t kKeyboardDataPort = 0x60;

  explicit Impl(const MachineConfig& machine_config);

  // The port bus: every access costs a bus cycle of virtual time first, so the access sees
  // the beam where it is after that cycle. Ports nobody decodes read FFh and are counted.
  uint8_t PortRead(uint16_t port) {
    if (port == vga.status_port()) return PollStatus();
    return PortReadOther(port);
  }
  uint8_t PortReadOther(uint16_t port);  // out of line: the status poll stays a leaf
  // `in ax, dx`: one instruction, one bus charge; the high byte comes from port + 1.
  uint16_t PortRead16(uint16_t port) {
    EndPoll();
    Charge(VirtualClock::kPortAccessUs);
    const uint8_t low = ReadPort(port);
    return static_cast<uint16_t>(ReadPort(static_cast<uint16_t>(port + 1)) << 8 | low);
  }
  void PortWrite(uint16_t port, uint8_t value) {
    EndPoll();
    Charge(VirtualClock::kPortAccessUs);
    WritePort(port, value);
  }
  // `out dx, ax`: one charge; the high byte goes to port + 1. A planar drawing program sets
  // the map mask so before every pixel: the sequencer's index and data go straight to it.
  void PortWrite16(uint16_t port, uint16_t value) {
    EndPoll();
    Charge(VirtualClock::kPortAccessUs);
    const uint8_t low = static_cast<uint8_t>(value);
    const uint8_t high = static_cast<uint8_t>(value >> 8);
    if (port == VgaSequencer::kIndexPort) {
      const uint64_t retrace_us = vga.beam.next_retrace_us();
      vga.seq.WriteIndex(low);
      vga.WriteSequencerData(high, clock.now_us());
      FollowRetrace(retrace_us);
      return;
    }
    WritePort(port, low);
    WritePort(static_cast<uint16_t>(port + 1), high);
  }
  // Anything the program does but read the status ends a run of status polls.
  void EndPoll() {
    status_reads = 0;
    status_until_us = 0;
  }
  // The access itself, with no charge: a word access is one instruction and one charge.
  uint8_t ReadPort(uint16_t port) {
    if (port == vga.status_port()) return vga.beam.ReadStatus(clock.now_us());
    return ReadOtherPort(port);
  }
  void WritePort(uint16_t port, uint8_t value) {
    const uint64_t retrace_us = vga.beam.next_retrace_us();
    if (!vga.Write(port, value, clock.now_us())) {
      ++unhandled_ports;  // including 60h, which is read only
      return;
    }
    FollowRetrace(retrace_us);
  }
  // After a write: a timing register may have moved the next retrace from `retrace_us`.
  void FollowRetrace(uint64_t retrace_us) {
    if (vga.beam.next_retrace_us() != retrace_us) Schedule();
  }

  // A program polling the status repeats the same read until it sees another value: once it
  // has read one value twice in a row, the reads before the status or an event could change
  // are skipped and the one after them made. Twice, not once: the read after a loop has
  // ended on a value may be the first of another loop that ends on it as well (a wait for
  // the retrace's end called during the retrace). A read inside the span the last one found
  // steady costs a compare; the one that may see a change goes to the beam.
  uint8_t PollStatus() {
    uint64_t read_us = clock.now_us() + VirtualClock::kPortAccessUs;
    if (read_us < status_until_us) {
      if (status_reads < 2) {
        clock.Tick(VirtualClock::kPortAccessUs);  // no event falls due inside the span
        ++status_reads;
        return last_status;
      }
      // The reads that would give the same value are skipped: this one lands on the first
      // step at or after the end of the span.
      if (config.fast_status_polls) {
        const uint64_t now_us = clock.now_us();
        const uint64_t same_reads = (status_until_us - now_us - 1) / VirtualClock::kPortAccessUs;
        read_us = now_us + (same_reads + 1) * VirtualClock::kPortAccessUs;
      }
    }
    clock.AdvanceTo(read_us);
    if (read_us >= clock.next_event_us()) RunDueEvents();
    const uint8_t status = vga.beam.ReadStatus(clock.now_us());
    status_reads = status == last_status ? status_reads + 1 : 1;
    last_status = status;
    status_until_us = std::min(vga.beam.steady_until_us(), clock.next_event_us());
    return status;
  }
  // Costs `us` of virtual time, running whatever falls due.
  void Charge(uint64_t us) {
    if (clock.Tick(us)) RunDueEvents();
  }
  // Runs the events due by now in time order: typematic repeats, retrace starts (each hands
  // the host a frame).
  void RunDueEvents();
  // Moves time to `time_us`, running the events on the way.
  void AdvanceTo(uint64_t time_us);
  // Moves time to the next event, for a service that waits for something the host brings
  // (a key). Throws RunStopped when nothing could ever arrive: no host takes frames to feed
  // input and no key repeats.
  void WaitForEvent();
  // Puts the next due event into the clock's schedule.
  void Schedule();
  // Input from the host.
  void NoteBeeps(uint64_t time_us);

  Frame MakeFrame(uint64_t number, uint64_t time_us);
  void ShowCommandLine();

  MachineConfig config;
  VirtualClock clock;
  // The program's last accesses: this many reads of input status 1 in a row that gave
  // `last_status`, with nothing else between them. Reads before `status_until_us` give the
  // same value with no event due (0: the next read looks again). Next to the clock, not after
  // the VGA's 8 KiB: ending a poll stores them before every access, and stores 8 KiB from the
  // registers the access then reads held those reads up as if they were to the same place.
  uint32_t status_reads = 0;
  uint8_t last_status = 0;
  uint64_t status_until_us = 0;
  Vga vga;
  BiosVideo bios_video;
  BiosTeletype teletype;
  BiosKeyboard bios_keyboard;
  Keyboard keyboard{bios_keyboard};
  DosConsole console{bios_keyboard};
  DosFiles files;
  MouseDriver mouse;
  Multiplex multiplex;
  ConventionalMemory memory;
  AudioMixer mixer;
  std::function<void(const Frame&)> frame_handler;
  uint64_t frames = 0;
  uint64_t unhandled_ports = 0;
  uint64_t beeps_seen = 0;
  bool in_events = false;  // a frame handler is running; nested waits leave events to it

 private:
  uint8_t ReadOtherPort(uint16_t port);
};

// The inside of `machine`.
Machine::Impl& Inside(Machine& machine);

}  // namespace emu
