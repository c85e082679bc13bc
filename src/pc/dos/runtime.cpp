// What a freestanding g++ -m16 program needs besides its own code: the mem* functions that gcc
// calls for copies and clears, libgcc's 64-bit division (Debian's 32-bit libgcc is code for a
// 32-bit segment and cannot be linked into a 16-bit one) and the few C++ ABI symbols.
#include <cstddef>
#include <cstdint>

extern "C" {

// Written with the 32-bit address prefix: a plain `rep movsb` in 16-bit code walks SI and DI
// and wraps at 64 KiB, where the far data begins.
void* memcpy(void* destination, const void* source, size_t count) {
  void* const result = destination;
  asm volatile("addr32 rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
  return result;
}

void* memmove(void* destination, const void* source, size_t count) {
  const auto d = reinterpret_cast<uintptr_t>(destination);
  const auto s = reinterpret_cast<uintptr_t>(source);
  if (d <= s || d >= s + count) return memcpy(destination, source, count);
  // Overlapping with the destination above: copy from the end down.
  auto* to = static_cast<uint8_t*>(destination) + count - 1;
  const auto* from = static_cast<const uint8_t*>(source) + count - 1;
  asm volatile("std\n\taddr32 rep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  void* const result = destination;
  asm volatile("addr32 rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
  return result;
}

int memcmp(const void* a, const void* b, size_t count) {
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < count; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

// 64-bit division by shift and subtract, with the 386's 32-bit divide when both fit.
uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* remainder) {
  if ((n >> 32) == 0 && (d >> 32) == 0 && d != 0) {
    const auto n32 = static_cast<uint32_t>(n);
    const auto d32 = static_cast<uint32_t>(d);
    if (remainder != nullptr) *remainder = n32 % d32;
    return n32 / d32;
  }
  uint64_t quotient = 0;
  uint64_t r = 0;
  for (int bit = 63; bit >= 0; --bit) {
    r = r << 1 | ((n >> bit) & 1);
    if (d != 0 && r >= d) {
      r -= d;
      quotient |= uint64_t{1} << bit;
    }
  }
  if (remainder != nullptr) *remainder = r;
  return quotient;
}

uint64_t __udivdi3(uint64_t n, uint64_t d) { return __udivmoddi4(n, d, nullptr); }

uint64_t __umoddi3(uint64_t n, uint64_t d) {
  uint64_t r = 0;
  __udivmoddi4(n, d, &r);
  return r;
}

int64_t __divdi3(int64_t n, int64_t d) {
  const uint64_t un = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const uint64_t ud = d < 0 ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  const uint64_t q = __udivmoddi4(un, ud, nullptr);
  return (n < 0) != (d < 0) ? static_cast<int64_t>(0 - q) : static_cast<int64_t>(q);
}

int64_t __moddi3(int64_t n, int64_t d) {
  const uint64_t un = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const uint64_t ud = d < 0 ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
  uint64_t r = 0;
  __udivmoddi4(un, ud, &r);
  return n < 0 ? static_cast<int64_t>(0 - r) : static_cast<int64_t>(r);
}

// The program ends through DOS terminate: no destructor of a global ever runs.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
void __cxa_pure_virtual() {
  for (;;) {
  }
}

}  // extern "C"
