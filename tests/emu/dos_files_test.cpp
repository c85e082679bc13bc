// DOS file handles on a host directory: names without regard to case, confinement to that
// directory (drives, separators, "..", links out), read-only files, short reads, seeks past
// the end and bad handles. Every test works in a real directory of its own.
#include "pc/emu/dos_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace emu {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kRead = DosFiles::kReadOnly;
constexpr uint8_t kWrite = DosFiles::kWriteOnly;
constexpr uint8_t kReadWrite = DosFiles::kReadWrite;

// A directory tree of its own under the system's temporary directory, removed afterwards:
// root/ holds outside.txt, root/dos/ is the DOS current directory.
class DosFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised tests have '/' in their names; one flat directory per test.
    std::string unique =
        std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name();
    for (char& c : unique) {
      if (c == '/') c = '_';
    }
    root_ = fs::temp_directory_path() / ("tarvok-dos-files-" + unique);
    fs::remove_all(root_);
    dos_ = root_ / "dos";
    fs::create_directories(dos_);
    Write(root_ / "outside.txt", "secret");
    Write(dos_ / "TARVOK#2.007", "0123456789");
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root_, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_all,
                      fs::perm_options::add | fs::perm_options::nofollow, ec);
    }
    fs::remove_all(root_, ec);
  }

  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Opens `name` and expects success; returns the handle.
  uint16_t MustOpen(DosFiles& dos, const char* name, uint8_t access = kRead) {
    uint16_t handle = 0, error = 0;
    EXPECT_TRUE(dos.Open(name, access, handle, error)) << name << ": error " << error;
    return handle;
  }
  // The error of a failing open, or 0 when it opened.
  uint16_t OpenError(DosFiles& dos, const char* name, uint8_t access = kRead) {
    uint16_t handle = 0, error = 0;
    return dos.Open(name, access, handle, error) ? 0 : error;
  }
  std::string ReadUpTo(DosFiles& dos, uint16_t handle, uint16_t count) {
    std::vector<uint8_t> buffer(count + 1, 0xAA);
    uint16_t count_read = 0xFFFF, error = 0;
    EXPECT_TRUE(dos.Read(handle, buffer.data(), count, count_read, error)) << "error " << error;
    EXPECT_LE(count_read, count);
    EXPECT_EQ(buffer[count_read], 0xAA) << "nothing is written past the count read";
    return std::string(buffer.begin(), buffer.begin() + count_read);
  }

  fs::path root_;
  fs::path dos_;
};

TEST_F(DosFilesTest, GivenAnUpperCaseHostFile_WhenOpenedByItsLowerCaseName_ThenItIsFound) {
  DosFiles dos(dos_);
  const uint16_t handle = MustOpen(dos, "tarvok#2.007", kReadWrite);
  EXPECT_EQ(ReadUpTo(dos, handle, 100), "0123456789");
  const uint16_t second = MustOpen(dos, "Tarvok#2.007");
  EXPECT_NE(second, handle);
  EXPECT_EQ(ReadUpTo(dos, second, 4), "0123");
}

TEST_F(DosFilesTest, GivenAFreshDos_ThenHandlesStartAfterTheFiveStandardDevices) {
  DosFiles dos(dos_);
  EXPECT_EQ(MustOpen(dos, "TARVOK#2.007"), 5);
  EXPECT_EQ(MustOpen(dos, "TARVOK#2.007"), 6);
}

TEST_F(DosFilesTest, GivenNoSuchFile_WhenOpened_ThenFileNotFound) {
  DosFiles dos(dos_);
  EXPECT_EQ(OpenError(dos, "TARVOK#2.008"), DosFiles::kFileNotFound);
  EXPECT_EQ(OpenError(dos, "TARVOK#2"), DosFiles::kFileNotFound);
  EXPECT_EQ(OpenError(dos, ""), DosFiles::kFileNotFound);
  EXPECT_EQ(OpenError(dos, nullptr), DosFiles::kFileNotFound);
}

struct ConfinedName {
  const char* name;
  uint16_t error;
};

class DosFilesConfinement : public DosFilesTest,
                            public testing::WithParamInterface<ConfinedName> {};

TEST_P(DosFilesConfinement, GivenANameThatLeavesTheDirectory_WhenOpened_ThenItIsNotFound) {
  fs::create_directories(dos_ / "sub");
  Write(dos_ / "sub" / "inner.txt", "inner");
  DosFiles dos(dos_);
  EXPECT_EQ(OpenError(dos, GetParam().name), GetParam().error) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, DosFilesConfinement,
                         testing::Values(ConfinedName{"C:TARVOK#2.007", DosFiles::kPathNotFound},
                                         ConfinedName{"c:\\TARVOK#2.007", DosFiles::kPathNotFound},
                                         ConfinedName{"\\TARVOK#2.007", DosFiles::kPathNotFound},
                                         ConfinedName{"./TARVOK#2.007", DosFiles::kPathNotFound},
                                         ConfinedName{".\\TARVOK#2.007", DosFiles::kPathNotFound},
                                         ConfinedName{"..\\outside.txt", DosFiles::kPathNotFound},
                                         ConfinedName{"../outside.txt", DosFiles::kPathNotFound},
                                         ConfinedName{"..\\dos\\TARVOK#2.007",
                                                      DosFiles::kPathNotFound},
                                         ConfinedName{"sub\\inner.txt", DosFiles::kPathNotFound},
                                         ConfinedName{"sub/inner.txt", DosFiles::kPathNotFound},
                                         ConfinedName{"sub", DosFiles::kFileNotFound},
                                         ConfinedName{"..", DosFiles::kFileNotFound},
                                         ConfinedName{".", DosFiles::kFileNotFound},
                                         ConfinedName{"..outside.txt", DosFiles::kFileNotFound},
                                         ConfinedName{"*.007", DosFiles::kFileNotFound},
                                         ConfinedName{"TARVOK#2.?07", DosFiles::kFileNotFound}),
                         [](const testing::TestParamInfo<ConfinedName>& param) {
                           return "Case" + std::to_string(param.index);
                         });

TEST_F(DosFilesTest, GivenALinkToAFileOutside_WhenOpened_ThenItIsNotFound) {
  fs::create_symlink(root_ / "outside.txt", dos_ / "LINK.TXT");
  fs::create_symlink("../outside.txt", dos_ / "REL.TXT");
  fs::create_directory_symlink(root_, dos_ / "UP");
  DosFiles dos(dos_);
  EXPECT_EQ(OpenError(dos, "link.txt"), DosFiles::kFileNotFound);
  EXPECT_EQ(OpenError(dos, "REL.TXT"), DosFiles::kFileNotFound);
  EXPECT_EQ(OpenError(dos, "UP"), DosFiles::kFileNotFound);
  EXPECT_EQ(OpenError(dos, "UP\\outside.txt"), DosFiles::kPathNotFound);
}

TEST_F(DosFilesTest, GivenALinkToAFileBesideIt_WhenOpened_ThenTheFileIsRead) {
  fs::create_symlink("TARVOK#2.007", dos_ / "ALIAS.007");
  DosFiles dos(dos_);
  EXPECT_EQ(ReadUpTo(dos, MustOpen(dos, "alias.007"), 3), "012");
}

TEST_F(DosFilesTest, GivenADanglingLink_WhenOpened_ThenItIsNotFound) {
  fs::create_symlink("NOWHERE.BIN", dos_ / "DANGLING.BIN");
  DosFiles dos(dos_);
  EXPECT_EQ(OpenError(dos, "DANGLING.BIN"), DosFiles::kFileNotFound);
}

TEST_F(DosFilesTest, GivenAReadOnlyFile_ThenItOpensForReadingButNotForWriting) {
  fs::permissions(dos_ / "TARVOK#2.007",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  DosFiles dos(dos_);
  EXPECT_EQ(OpenError(dos, "TARVOK#2.007", kWrite), DosFiles::kAccessDenied);
  EXPECT_EQ(OpenError(dos, "TARVOK#2.007", kReadWrite), DosFiles::kAccessDenied);
  EXPECT_EQ(ReadUpTo(dos, MustOpen(dos, "TARVOK#2.007", kRead), 5), "01234");
}

TEST_F(DosFilesTest, GivenAWritableFileOpenedForReadAndWrite_ThenItReadsAndIsNeverChanged) {
  const fs::file_time_type before = fs::last_write_time(dos_ / "TARVOK#2.007");
  {
    DosFiles dos(dos_);
    const uint16_t handle = MustOpen(dos, "TARVOK#2.007", kReadWrite);
    EXPECT_EQ(ReadUpTo(dos, handle, 10), "0123456789");
    uint16_t error = 0;
    EXPECT_TRUE(dos.Close(handle, error));
    MustOpen(dos, "TARVOK#2.007", kReadWrite);  // left open for the destructor
  }
  EXPECT_EQ(Contents(dos_ / "TARVOK#2.007"), "0123456789");
  EXPECT_EQ(fs::last_write_time(dos_ / "TARVOK#2.007"), before);
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dos_), {}).size(), 1u);
}

TEST_F(DosFilesTest, GivenAFileOpenedForWritingOnly_WhenRead_ThenAccessIsDenied) {
  DosFiles dos(dos_);
  const uint16_t handle = MustOpen(dos, "TARVOK#2.007", kWrite);
  uint8_t buffer[4] = {};
  uint16_t count_read = 0, error = 0;
  EXPECT_FALSE(dos.Read(handle, buffer, 4, count_read, error));
  EXPECT_EQ(error, DosFiles::kAccessDenied);
}

TEST_F(DosFilesTest, GivenABadAccessCode_WhenOpened_ThenInvalidAccess) {
  DosFiles dos(dos_);
  for (uint8_t access : {0x03, 0x07, 0x08, 0x52, 0x70}) {
    EXPECT_EQ(OpenError(dos, "TARVOK#2.007", access), DosFiles::kInvalidAccess)
        << "access " << int{access};
  }
  EXPECT_EQ(OpenError(dos, "NOSUCH.BIN", 0x03), DosFiles::kInvalidAccess);  // checked first
  // Sharing modes (deny none 40h) and the inherit bit have no meaning with one program.
  EXPECT_EQ(OpenError(dos, "TARVOK#2.007", 0x42), 0);
  EXPECT_EQ(OpenError(dos, "TARVOK#2.007", 0x80), 0);
}

TEST_F(DosFilesTest, GivenFifteenOpenFiles_WhenOneMoreIsOpened_ThenTooManyOpenFiles) {
  DosFiles dos(dos_);
  for (uint16_t expected = 5; expected < 20; ++expected) {
    EXPECT_EQ(MustOpen(dos, "TARVOK#2.007"), expected);
  }
  EXPECT_EQ(OpenError(dos, "TARVOK#2.007"), DosFiles::kTooManyOpenFiles);
  uint16_t error = 0;
  ASSERT_TRUE(dos.Close(9, error));
  EXPECT_EQ(MustOpen(dos, "TARVOK#2.007"), 9);  // the lowest free handle
}

TEST_F(DosFilesTest, GivenATenByteFile_WhenMoreIsRead_ThenTheReadIsShortAndThenEmpty) {
  DosFiles dos(dos_);
  const uint16_t handle = MustOpen(dos, "TARVOK#2.007");
  EXPECT_EQ(ReadUpTo(dos, handle, 6), "012345");
  EXPECT_EQ(ReadUpTo(dos, handle, 16), "6789");
  EXPECT_EQ(ReadUpTo(dos, handle, 16), "");
  EXPECT_EQ(ReadUpTo(dos, handle, 0), "");
}

TEST_F(DosFilesTest, GivenASeek_ThenTheNextReadStartsThere) {
  DosFiles dos(dos_);
  const uint16_t handle = MustOpen(dos, "TARVOK#2.007");
  uint16_t error = 0;
  ASSERT_TRUE(dos.Seek(handle, 7, error));
  EXPECT_EQ(ReadUpTo(dos, handle, 100), "789");
  ASSERT_TRUE(dos.Seek(handle, 2, error));
  EXPECT_EQ(ReadUpTo(dos, handle, 2), "23");
  ASSERT_TRUE(dos.Seek(handle, 10, error));
  EXPECT_EQ(ReadUpTo(dos, handle, 2), "");
}

TEST_F(DosFilesTest, GivenASeekPastTheEnd_ThenItSucceedsAndAReadGivesNothing) {
  DosFiles dos(dos_);
  const uint16_t handle = MustOpen(dos, "TARVOK#2.007");
  uint16_t error = 0;
  for (uint32_t position : {11u, 65536u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    ASSERT_TRUE(dos.Seek(handle, position, error)) << position;
    EXPECT_EQ(ReadUpTo(dos, handle, 8), "") << position;
  }
  ASSERT_TRUE(dos.Seek(handle, 0, error));
  EXPECT_EQ(ReadUpTo(dos, handle, 3), "012");
}

TEST_F(DosFilesTest, GivenAFileThatGrows_WhenReadAgainAfterItsEnd_ThenTheNewBytesAreRead) {
  DosFiles dos(dos_);
  const uint16_t handle = MustOpen(dos, "TARVOK#2.007");
  EXPECT_EQ(ReadUpTo(dos, handle, 20), "0123456789");
  std::ofstream(dos_ / "TARVOK#2.007", std::ios::binary | std::ios::app) << "AB";
  EXPECT_EQ(ReadUpTo(dos, handle, 20), "AB");
}

TEST_F(DosFilesTest, GivenHandlesThatAreNotOpenFiles_ThenEveryCallFailsWithInvalidHandle) {
  DosFiles dos(dos_);
  uint8_t buffer[4] = {};
  for (uint16_t handle : {0, 1, 4, 5, 19, 20, 255, 0xFFFF}) {
    uint16_t error = 0, count_read = 0;
    EXPECT_FALSE(dos.Close(handle, error));
    EXPECT_EQ(error, DosFiles::kInvalidHandle) << handle;
    error = 0;
    EXPECT_FALSE(dos.Seek(handle, 0, error));
    EXPECT_EQ(error, DosFiles::kInvalidHandle) << handle;
    error = 0;
    EXPECT_FALSE(dos.Read(handle, buffer, 4, count_read, error));
    EXPECT_EQ(error, DosFiles::kInvalidHandle) << handle;
  }
}

TEST_F(DosFilesTest, GivenAClosedHandle_WhenUsedAgain_ThenInvalidHandle) {
  DosFiles dos(dos_);
  const uint16_t handle = MustOpen(dos, "TARVOK#2.007");
  uint16_t error = 0, count_read = 0;
  ASSERT_TRUE(dos.Close(handle, error));
  EXPECT_FALSE(dos.Close(handle, error));
  EXPECT_EQ(error, DosFiles::kInvalidHandle);
  uint8_t buffer[1] = {};
  EXPECT_FALSE(dos.Read(handle, buffer, 1, count_read, error));
  EXPECT_EQ(error, DosFiles::kInvalidHandle);
}

TEST_F(DosFilesTest, GivenNoBuffer_WhenBytesAreRead_ThenAccessIsDeniedAndNothingIsTouched) {
  DosFiles dos(dos_);
  const uint16_t handle = MustOpen(dos, "TARVOK#2.007");
  uint16_t error = 0, count_read = 0x1234;
  EXPECT_FALSE(dos.Read(handle, nullptr, 4, count_read, error));
  EXPECT_EQ(error, DosFiles::kAccessDenied);
  EXPECT_EQ(count_read, 0x1234);
  EXPECT_EQ(ReadUpTo(dos, handle, 2), "01");  // the position did not move
}

TEST_F(DosFilesTest, GivenTwoHostNamesThatDifferOnlyInCase_ThenTheExactOneWinsElseTheFirst) {
  Write(dos_ / "tarvok#2.007", "lower");
  DosFiles dos(dos_);
  EXPECT_EQ(ReadUpTo(dos, MustOpen(dos, "tarvok#2.007"), 5), "lower");
  EXPECT_EQ(ReadUpTo(dos, MustOpen(dos, "TARVOK#2.007"), 5), "01234");
  EXPECT_EQ(ReadUpTo(dos, MustOpen(dos, "Tarvok#2.007"), 5), "01234");  // "T..." sorts first
}

TEST_F(DosFilesTest, GivenADirectoryThatIsGone_WhenAFileIsOpened_ThenPathNotFound) {
  DosFiles dos(root_ / "missing");
  EXPECT_EQ(OpenError(dos, "TARVOK#2.007"), DosFiles::kPathNotFound);
}

TEST_F(DosFilesTest, GivenANameWithNoEndWithin128Bytes_WhenOpened_ThenPathNotFound) {
  std::string name(128, 'A');
  DosFiles dos(dos_);
  EXPECT_EQ(OpenError(dos, name.c_str()), DosFiles::kPathNotFound);
}

}  // namespace
}  // namespace emu
