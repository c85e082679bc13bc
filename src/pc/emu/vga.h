// The VGA: its register blocks, their ports, the CPU window at A000h, the beam and what the
// screen shows. One instance per machine.
#pragma once

#include <cstdint>

#include "pc/emu/text_memory.h"
#include "pc/emu/vga_beam.h"
#include "pc/emu/vga_crtc.h"
#include "pc/emu/vga_dac.h"
#include "pc/emu/vga_graphics.h"
#include "pc/emu/vga_memory.h"
#include "pc/emu/vga_misc_output.h"
#include "pc/emu/vga_scanout.h"
#include "pc/emu/vga_sequencer.h"

namespace emu {

class Vga {
 public:
  // Port handlers; false when the port is not the VGA's (or not decoded in this addressing).
  bool Read(uint16_t port, uint64_t now_us, uint8_t& value);
  // The ports a drawing program writes all the time are decoded here, inline.
  bool Write(uint16_t port, uint8_t value, uint64_t now_us) {
    switch (port) {
      case VgaSequencer::kIndexPort:
        seq.WriteIndex(value);
        return true;
      case VgaSequencer::kDataPort:
        WriteSequencerData(value, now_us);
        return true;
      case VgaGraphics::kIndexPort:
        gfx.WriteIndex(value);
        return true;
      case VgaGraphics::kDataPort:
        gfx.WriteData(value);
        if ((gfx.ReadIndex() & 0x0F) == VgaGraphics::kMisc) ++changes_;  // text or graphics
        return true;
      case VgaDac::kDataPort:
        dac.WriteData(value);
        ++changes_;
        return true;
      default:
        return WriteOther(port, value, now_us);
    }
  }
  void WriteSequencerData(uint8_t value, uint64_t now_us) {
    if (seq.WriteData(value)) Retime(now_us);
  }
  // Input status 1 at the port the misc output selects, the one every retrace wait polls.
  uint16_t status_port() const {
    return misc.color_io() ? VgaBeam::kColorStatusPort : VgaBeam::kMonoStatusPort;
  }

  // The 64 KiB window at A000h. Outside the memory map the graphics controller selects, or
  // with video RAM disabled, nothing answers: loads read FFh and stores are lost.
  uint8_t Load(uint16_t offset) { return WindowOpen() ? memory.Load(offset, seq, gfx) : 0xFF; }
  void Store(uint16_t offset, uint8_t value) {
    if (!WindowOpen()) return;
    ++changes_;
    memory.Store(offset, value, seq, gfx);
  }

  // Derives the beam timing from the clock, sequencer and CRTC registers.
  BeamTiming Timing() const;
  void Retime(uint64_t now_us) { beam.Retime(Timing(), now_us); }

  bool graphics() const { return gfx.graphics_mode(); }

  // Counts the program's writes to what the screen may show (video memory, the DAC and its
  // mask, the CRTC, text or graphics, a mode set, text printed): while it stands still, so
  // does the picture.
  uint64_t changes() const { return changes_; }
  void NoteChange() { ++changes_; }

  VgaMiscOutput misc;
  VgaSequencer seq;
  VgaGraphics gfx;
  VgaCrtc crtc;
  VgaDac dac;
  VgaMemory memory;
  VgaBeam beam;
  VgaScanout scanout;
  TextMemory text;

 private:
  uint64_t changes_ = 0;

  bool WriteOther(uint16_t port, uint8_t value, uint64_t now_us);
  bool WindowOpen() const {
    const int map = gfx.memory_map();
    return misc.ram_enabled() && (map == 0 || map == 1);
  }
  uint16_t crtc_index_port() const {
    return misc.color_io() ? VgaCrtc::kColorIndexPort : VgaCrtc::kMonoIndexPort;
  }
};

}  // namespace emu
