// Regressions the palette fuzzer found in the issue compiler's palette parser.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics.h"
#include "palette.h"
#include "source.h"

namespace reliability {
namespace {

struct SignedIndexCase {
  const char* line;
};

class IssuePaletteSignTest : public ::testing::TestWithParam<SignedIndexCase> {};

// sscanf's %x takes a sign, so "-1h" once read as colour FFFFFFFFh and was written far past
// the table of colours (a crash, or worse, in the compiler).
TEST_P(IssuePaletteSignTest, GivenAColourIndexWithASign_WhenParsed_ThenTheLineIsRefusedByNumber) {
  issuec::Diagnostics diagnostics;
  const std::string text = std::string("# palette\n") + GetParam().line + "\n";
  const issuec::SourceFile source = issuec::DecodeSource("palette.txt", text, diagnostics);
  issuec::ParsePalette(source, diagnostics);
  EXPECT_TRUE(diagnostics.Contains("palette.txt:2:1: expected a colour such as '5Fh 63 63 63'"))
      << (diagnostics.Errors().empty() ? "no error" : diagnostics.Errors()[0]);
}

INSTANTIATE_TEST_SUITE_P(Signs, IssuePaletteSignTest,
                         ::testing::Values(SignedIndexCase{"-1h 1 1 1"},
                                           SignedIndexCase{"-Fh 63 63 63"},
                                           SignedIndexCase{"+5h 1 1 1"},
                                           SignedIndexCase{"  -0h 0 0 0"}));

}  // namespace
}  // namespace reliability
