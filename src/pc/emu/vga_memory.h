// The VGA's 256 KiB: four planes of 64 KiB. Stored interleaved, the four plane bytes of one
// address side by side (plane p of address a at 4a + p), so one 32-bit access moves all four
// latches and a byte-mode scan line is one contiguous run of pixels.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "pc/emu/vga_graphics.h"
#include "pc/emu/vga_sequencer.h"

namespace emu {

class VgaMemory {
 public:
  static constexpr uint32_t kPlaneBytes = 64 * 1024;

  VgaMemory() : bytes_(kPlaneBytes * 4, 0) {}

  // A CPU access at `offset` inside the A000h window, shaped by the sequencer (map mask,
  // chain-4, odd/even) and the graphics controller (write and read modes, latches).
  uint8_t Load(uint16_t offset, const VgaSequencer& seq, const VgaGraphics& gfx);
  void Store(uint16_t offset, uint8_t value, const VgaSequencer& seq, const VgaGraphics& gfx) {
    // The plain store of an unchained mode: the byte as it is on the planes the map mask
    // enables.
    if (gfx.plain_writes() && seq.planar()) {
      uint8_t* quad = &bytes_[Index(offset)];
      const uint8_t planes = seq.map_mask();
      for (int p = 0; p < 4; ++p) {
        if (planes & (1 << p)) quad[p] = value;
      }
      return;
    }
    StoreShaped(offset, value, seq, gfx);
  }

  void SetPlane(int plane, uint16_t address, uint8_t value) {
    bytes_[Index(address) + (plane & 3)] = value;
  }
  // The four plane bytes at `address`, plane p in byte p.
  uint32_t Quad(uint16_t address) const {
    uint32_t quad;
    std::memcpy(&quad, &bytes_[Index(address)], 4);
    return quad;
  }
  const uint8_t* interleaved() const { return bytes_.data(); }

 private:
  static size_t Index(uint16_t address) { return size_t{address} * 4; }
  // Where a CPU offset lands: the plane address and the planes it may reach.
  struct Target {
    uint16_t address;
    uint8_t planes;  // bits 0-3
    int read_plane;
  };
  void StoreShaped(uint16_t offset, uint8_t value, const VgaSequencer& seq, const VgaGraphics& gfx);
  static Target Map(uint16_t offset, const VgaSequencer& seq, const VgaGraphics& gfx);

  std::vector<uint8_t> bytes_;
  uint32_t latches_ = 0;
};

}  // namespace emu
