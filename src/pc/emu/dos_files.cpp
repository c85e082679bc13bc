// DOS file handles (int 21h functions 3Dh, 3Eh, 3Fh, 42h) on one host directory. The DOS
// program sees that directory as its current directory and nothing else: names are looked up
// in its listing, never handed to the host as paths.
#include "pc/emu/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace emu {
namespace {

namespace fs = std::filesystem;

// DOS keeps a path in a 128-byte ASCIZ buffer; a longer name never reaches a directory.
constexpr size_t kMaxName = 128;

// Function 3Dh's AL: bits 0-2 access, bit 3 reserved, bits 4-6 sharing mode, bit 7 inherit.
constexpr uint8_t kAccessMask = 0x07;
constexpr uint8_t kReservedBit = 0x08;
constexpr uint8_t kSharingShift = 4;
constexpr uint8_t kSharingMask = 0x07;
constexpr uint8_t kHighestSharingMode = 4;  // deny none

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// The error DOS gives for a name this directory cannot hold, or 0 for a plain file name.
uint16_t CheckName(const std::string& name) {
  if (name.find_first_of("\\/:") != std::string::npos) {
    return DosFiles::kPathNotFound;  // a drive or a path
  }
  if (name.empty() || name.find("..") != std::string::npos || name == ".") {
    return DosFiles::kFileNotFound;
  }
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == '*' || c == '?') return DosFiles::kFileNotFound;
  }
  return 0;
}

bool Inside(const fs::path& target, const fs::path& directory) {
  const fs::path relative = target.lexically_relative(directory);
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// DOS's read-only attribute on a host file: no write permission. Root may write anything, so
// the permission bits decide as well as access(2).
bool ReadOnly(const struct stat& status, const fs::path& path) {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace

DosFiles::DosFiles(fs::path directory) : directory_(std::move(directory)) {}

DosFiles::~DosFiles() {
  for (std::FILE*& file : files_) {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
  }
}

int DosFiles::OpenHostFile(const char* name, bool for_writing, uint16_t& error,
                           fs::path& found_path) const {
  error = kFileNotFound;
  if (name == nullptr) return -1;
  const size_t length = ::strnlen(name, kMaxName);
  if (length == kMaxName) {
    error = kPathNotFound;
    return -1;
  }
  const std::string wanted(name, length);
  if (const uint16_t name_error = CheckName(wanted); name_error != 0) {
    error = name_error;
    return -1;
  }

  std::error_code ec;
  const fs::path directory = fs::canonical(directory_, ec);
  if (ec) {
    error = kPathNotFound;  // the current directory itself is gone
    return -1;
  }
  // Several host names may fold to one DOS name; take the exact one, else the first in order,
  // so a run does not depend on the order of the listing.
  std::string found;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (!SameNameIgnoringCase(candidate, wanted)) continue;
    if (candidate == wanted) {
      found = candidate;
      break;
    }
    if (found.empty() || candidate < found) found = candidate;
  }
  if (found.empty()) return -1;

  // A link is followed only to a file inside the directory.
  fs::path path = directory / found;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    const fs::path target = fs::canonical(path, ec);
    if (ec || !Inside(target, directory)) return -1;
    path = target;
  }
  // O_NOFOLLOW: a link put in its place since the check is not followed either.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES) error = kAccessDenied;
    return -1;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (for_writing && ReadOnly(status, path)) {
    ::close(fd);
    error = kAccessDenied;
    return -1;
  }
  error = 0;
  found_path = path;
  return fd;
}

bool DosFiles::Open(const char* name, uint8_t access, uint16_t& handle, uint16_t& error) {
  const uint8_t mode = access & kAccessMask;
  const uint8_t sharing = (access >> kSharingShift) & kSharingMask;
  if (mode > kReadWrite || (access & kReservedBit) != 0 || sharing > kHighestSharingMode) {
    error = kInvalidAccess;
    return false;
  }
  int slot = kFirstHandle;
  while (slot < kHandles && files_[slot] != nullptr) ++slot;  // the lowest free handle
  if (slot == kHandles) {
    error = kTooManyOpenFiles;
    return false;
  }
  fs::path path;
  const int fd = OpenHostFile(name, mode != kReadOnly, error, path);
  if (fd < 0) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    ::close(fd);
    error = kAccessDenied;
    return false;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    error = kTooManyOpenFiles;
    return false;
  }
  files_[slot] = file;
  access_[slot] = mode;
  identities_[slot] = {path, static_cast<uint64_t>(status.st_dev),
                       static_cast<uint64_t>(status.st_ino)};
  handle = static_cast<uint16_t>(slot);
  return true;
}

std::FILE* DosFiles::FileOf(uint16_t handle) const {
  if (handle < kFirstHandle || handle >= kHandles) return nullptr;
  return files_[handle];
}

bool DosFiles::Close(uint16_t handle, uint16_t& error) {
  std::FILE* file = FileOf(handle);
  if (file == nullptr) {
    error = kInvalidHandle;
    return false;
  }
  std::fclose(file);
  files_[handle] = nullptr;
  access_[handle] = 0;
  identities_[handle] = {};
  return true;
}

bool DosFiles::StillOnDisk(uint16_t handle) const {
  const Identity& identity = identities_[handle];
  struct stat status {};
  return ::stat(identity.path.c_str(), &status) == 0 &&
         static_cast<uint64_t>(status.st_dev) == identity.device &&
         static_cast<uint64_t>(status.st_ino) == identity.inode;
}

bool DosFiles::Seek(uint16_t handle, uint32_t position, uint16_t& error) {
  std::FILE* file = FileOf(handle);
  if (file == nullptr) {
    error = kInvalidHandle;
    return false;
  }
  // Any 32-bit position is allowed, past the end too; a read there gives 0 bytes.
  if (::fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0) {
    error = kAccessDenied;
    return false;
  }
  return true;
}

bool DosFiles::Read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& count_read,
                    uint16_t& error) {
  std::FILE* file = FileOf(handle);
  if (file == nullptr) {
    error = kInvalidHandle;
    return false;
  }
  if (access_[handle] == kWriteOnly || (buffer == nullptr && count != 0)) {
    error = kAccessDenied;
    return false;
  }
  // The host would go on reading a removed file through its descriptor; DOS cannot.
  if (!StillOnDisk(handle)) {
    error = kReadFault;
    return false;
  }
  const size_t read = count == 0 ? 0 : std::fread(buffer, 1, count, file);
  const bool failed = std::ferror(file) != 0;
  // The end-of-file mark would stick; DOS has none, so a file that grows reads on.
  std::clearerr(file);
  if (failed) {
    error = kAccessDenied;
    return false;
  }
  count_read = static_cast<uint16_t>(read);
  return true;
}

}  // namespace emu
