// DOS file handles when the host file changes under them: removed or replaced, it is a disk
// taken out (the read fails); cut short or rewritten in place, reads see what is there now.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "pc/emu/dos_files.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

class DosFileFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::path(testing::TempDir()) /
                 ("tarvok-dos-faults-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    Write("DATA.BIN", "0123456789");
    files_ = std::make_unique<emu::DosFiles>(directory_);
    ASSERT_TRUE(files_->Open("data.bin", emu::DosFiles::kReadOnly, handle_, error_));
  }
  void TearDown() override { fs::remove_all(directory_); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(directory_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Reads up to 10 bytes from `position`; false when DOS reports an error.
  bool ReadAt(uint32_t position, std::string& bytes) {
    uint8_t buffer[10] = {};
    uint16_t count = 0;
    if (!files_->Seek(handle_, position, error_)) return false;
    if (!files_->Read(handle_, buffer, sizeof buffer, count, error_)) return false;
    bytes.assign(reinterpret_cast<const char*>(buffer), count);
    return true;
  }

  fs::path directory_;
  std::unique_ptr<emu::DosFiles> files_;
  uint16_t handle_ = 0;
  uint16_t error_ = 0;
};

TEST_F(DosFileFaultTest,
       GivenAnOpenFile_WhenTheHostFileIsRemoved_ThenTheNextReadFailsWithAReadFault) {
  fs::remove(directory_ / "DATA.BIN");
  std::string bytes;
  EXPECT_FALSE(ReadAt(0, bytes));
  EXPECT_EQ(error_, emu::DosFiles::kReadFault);
}

TEST_F(DosFileFaultTest,
       GivenAnOpenFile_WhenAnotherFileTakesItsName_ThenTheNextReadFailsWithAReadFault) {
  Write("other.tmp", "abcdefghij");
  fs::rename(directory_ / "other.tmp", directory_ / "DATA.BIN");
  std::string bytes;
  EXPECT_FALSE(ReadAt(0, bytes));
  EXPECT_EQ(error_, emu::DosFiles::kReadFault);
}

TEST_F(DosFileFaultTest, GivenAnOpenFile_WhenItIsCutShort_ThenReadsDeliverWhatIsLeft) {
  fs::resize_file(directory_ / "DATA.BIN", 4);
  std::string bytes;
  ASSERT_TRUE(ReadAt(2, bytes));
  EXPECT_EQ(bytes, "23");
}

TEST_F(DosFileFaultTest, GivenAnOpenFile_WhenItIsRewrittenInPlace_ThenReadsSeeTheNewBytes) {
  Write("DATA.BIN", "abcdefghij");  // truncated and written again: the same file
  std::string bytes;
  ASSERT_TRUE(ReadAt(0, bytes));
  EXPECT_EQ(bytes, "abcdefghij");
}

TEST_F(DosFileFaultTest, GivenAFileRemovedAndClosed_WhenItsHandleIsUsed_ThenItIsAnInvalidHandle) {
  fs::remove(directory_ / "DATA.BIN");
  ASSERT_TRUE(files_->Close(handle_, error_));
  std::string bytes;
  EXPECT_FALSE(ReadAt(0, bytes));
  EXPECT_EQ(error_, emu::DosFiles::kInvalidHandle);
}

}  // namespace
}  // namespace reliability
