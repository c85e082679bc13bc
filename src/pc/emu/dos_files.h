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

  // Each returns the DOS error code on failure (carry set): 2 file not found, 3 path not
  // found, 4 no handle, 5 access denied, 6 invalid handle, 12 invalid access code. Nothing is
  // ever written to the host: a handle opened for writing reads (access 2) or does nothing.
  bool Open(const char* name, uint8_t access, uint16_t& handle, uint16_t& error);
  bool Close(uint16_t handle, uint16_t& error);
  bool Seek(uint16_t handle, uint32_t position, uint16_t& error);
  bool Read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& count_read,
            uint16_t& error);

  // DOS error codes (AX with the carry flag set).
  static constexpr uint16_t kFileNotFound = 2;
  static constexpr uint16_t kPathNotFound = 3;
  static constexpr uint16_t kTooManyOpenFiles = 4;
  static constexpr uint16_t kAccessDenied = 5;
  static constexpr uint16_t kInvalidHandle = 6;
  static constexpr uint16_t kInvalidAccess = 12;
  static constexpr uint16_t kReadFault = 30;  // the file is no longer on the disk

  // Access codes of function 3Dh (the low three bits of AL).
  static constexpr uint8_t kReadOnly = 0;
  static constexpr uint8_t kWriteOnly = 1;
  static constexpr uint8_t kReadWrite = 2;

 private:
  std::FILE* FileOf(uint16_t handle) const;
  // Opens the host file that `name` stands for, read only; a host file descriptor or -1, and
  // the path it was found under.
  int OpenHostFile(const char* name, bool for_writing, uint16_t& error,
                   std::filesystem::path& found_path) const;
  // True while the directory still holds, under the name it was opened by, the very file the
  // handle reads: a host file removed or replaced is, to DOS, a disk taken out.
  bool StillOnDisk(uint16_t handle) const;

  static constexpr int kFirstHandle = 5;  // 0-4 belong to the standard devices
  static constexpr int kHandles = 20;
  std::filesystem::path directory_;
  std::FILE* files_[kHandles] = {};
  uint8_t access_[kHandles] = {};
  struct Identity {
    std::filesystem::path path;
    uint64_t device = 0;
    uint64_t inode = 0;
  };
  Identity identities_[kHandles];
};

}  // namespace emu
