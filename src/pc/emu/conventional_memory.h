// The first 640 KiB, where resident programs keep their control blocks, and the native
// routines that resident programs register at far addresses.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace emu {

class ConventionalMemory {
 public:
  static constexpr uint32_t kSize = 640 * 1024;

  ConventionalMemory() : bytes_(kSize, 0) {}
  // Addresses are segment x 16 + offset; beyond 640 KiB reads give FFh, writes are dropped.
  uint8_t Peek8(uint16_t segment, uint16_t offset) const;
  uint16_t Peek16(uint16_t segment, uint16_t offset) const;
  void Poke8(uint16_t segment, uint16_t offset, uint8_t value);
  void Poke16(uint16_t segment, uint16_t offset, uint16_t value);

  using FarEntry = std::function<void(uint16_t argument)>;
  void RegisterFarEntry(uint16_t segment, uint16_t offset, FarEntry entry);
  // Calls the routine registered there; a call to an address with none is counted.
  void FarCall(uint16_t segment, uint16_t offset, uint16_t argument);
  uint64_t stray_calls() const { return stray_calls_; }

 private:
  std::vector<uint8_t> bytes_;
  std::map<uint32_t, FarEntry> entries_;
  uint64_t stray_calls_ = 0;
};

}  // namespace emu
