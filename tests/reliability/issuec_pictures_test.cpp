// Regressions the picture fuzzer found in the issue compiler's PNG reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "diagnostics.h"
#include "palette.h"
#include "pictures.h"
#include "source.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

issuec::Palette IssuePalette() {
  issuec::Diagnostics diagnostics;
  issuec::SourceFile source;
  issuec::ReadSource(TARVOK_SOURCE_DIR "/issue/palette.txt", source, diagnostics);
  return issuec::ParsePalette(source, diagnostics);
}

// libpng reports a broken stream with a longjmp; memory the reader had taken for the rows
// was lost that way on every picture cut short inside its pixel data. (Under
// LeakSanitizer this test fails on the leak.)
TEST(IssuePicturesTest,
     GivenAPngCutShortInItsPixels_WhenRead_ThenItIsRefusedNamingTheFileAndNothingIsLost) {
  const std::string whole = ReadAll(TARVOK_SOURCE_DIR "/issue/pictures/lower.png");
  ASSERT_GT(whole.size(), 200u);
  const fs::path path = fs::path(testing::TempDir()) / "cut.png";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(whole.data(), static_cast<std::streamsize>(whole.size() / 2));
  }
  issuec::Diagnostics diagnostics;
  issuec::Picture picture;
  EXPECT_FALSE(issuec::ReadIndexedPng(path.string(), IssuePalette(), picture, diagnostics));
  ASSERT_EQ(diagnostics.Count(), 1u);
  EXPECT_EQ(diagnostics.Errors()[0].rfind(path.string() + ": ", 0), 0u) << diagnostics.Errors()[0];
  EXPECT_TRUE(picture.pixels.empty());
  fs::remove(path);
}

}  // namespace
}  // namespace reliability
