// The issue compiler's palette.txt parser: any bytes are compiled or refused, each refusal naming
// the file and, where it is about one line, that line.
#include <cstddef>
#include <cstdint>

#include "issuec_fuzz_support.h"
#include "palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = "issue/palette.txt";
  issuec::Diagnostics diagnostics;
  const issuec::SourceFile source = fuzz::Source(path, data, size, diagnostics);
  issuec::ParsePalette(source, diagnostics);
  fuzz::CheckMessages(diagnostics, path, source.lines.size());
  return 0;
}
