// DOS file handles on a host directory that stands for the current directory. Names are
// matched without regard to case; a name with a drive, a path separator or ".." is not found.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace emu {

class DosFiles {
 public:
  explicit DosFiles(std::filesystem::path directory);
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // Each returns the DOS error code on failure (carry set): 2 file not found, 4 no handle,
  // 5 access denied, 6 invalid handle, 12 invalid access code.
  bool Open(const char* name, uint8_t access, uint16_t& handle, uint16_t& error);
  bool Close(uint16_t handle, uint16_t& error);
  bool Seek(uint16_t handle, uint32_t position, uint16_t& error);
  bool Read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& count_read,
            uint16_t& error);

 private:
  static constexpr int kFirstHandle = 5;  // 0-4 belong to the standard devices
  static constexpr int kHandles = 20;
  std::filesystem::path directory_;
  std::FILE* files_[kHandles] = {};
};

}  // namespace emu
