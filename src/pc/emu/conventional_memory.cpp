// Conventional memory: real-mode addresses, segment x 16 + offset, over the first 640 KiB.
// Above it (video memory, ROMs, the high memory area) nothing answers these accesses: reads
// see an undriven bus and writes go nowhere.
#include "pc/emu/conventional_memory.h"

#include <utility>

namespace emu {
namespace {

uint32_t Linear(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) << 4) + offset;
}

}  // namespace

uint8_t ConventionalMemory::Peek8(uint16_t segment, uint16_t offset) const {
  const uint32_t address = Linear(segment, offset);
  return address < kSize ? bytes_[address] : 0xFF;
}

// A word at offset FFFFh takes its high byte from offset 0000h of the same segment, as the
// 16-bit offset arithmetic gives.
uint16_t ConventionalMemory::Peek16(uint16_t segment, uint16_t offset) const {
  const uint8_t low = Peek8(segment, offset);
  const uint8_t high = Peek8(segment, static_cast<uint16_t>(offset + 1));
  return static_cast<uint16_t>(low | (high << 8));
}

void ConventionalMemory::Poke8(uint16_t segment, uint16_t offset, uint8_t value) {
  const uint32_t address = Linear(segment, offset);
  if (address < kSize) bytes_[address] = value;
}

void ConventionalMemory::Poke16(uint16_t segment, uint16_t offset, uint16_t value) {
  Poke8(segment, offset, static_cast<uint8_t>(value & 0xFF));
  Poke8(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

// Entries are keyed by linear address: 1234:0010 and 1235:0000 are the same code.
void ConventionalMemory::RegisterFarEntry(uint16_t segment, uint16_t offset, FarEntry entry) {
  const uint32_t address = Linear(segment, offset);
  if (entry) {
    entries_[address] = std::move(entry);
  } else {
    entries_.erase(address);  // an empty routine unregisters
  }
}

void ConventionalMemory::FarCall(uint16_t segment, uint16_t offset, uint16_t argument) {
  const auto it = entries_.find(Linear(segment, offset));
  if (it == entries_.end()) {
    ++stray_calls_;  // on a real PC a jump into whatever lies there; here nothing happens
    return;
  }
  // A copy, so that a routine may register or replace entries, itself included, while it runs.
  const FarEntry entry = it->second;
  entry(argument);
}

}  // namespace emu
