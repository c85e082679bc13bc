// The issue compiler's font.txt parser: any bytes are compiled or refused, each refusal naming
// the file and, where it is about one line, that line.
#include <cstddef>
#include <cstdint>

#include "font.h"
#include "issuec_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = "issue/font.txt";
  issuec::Diagnostics diagnostics;
  const issuec::SourceFile source = fuzz::Source(path, data, size, diagnostics);
  issuec::ParseFont(source, diagnostics);
  fuzz::CheckMessages(diagnostics, path, source.lines.size());
  return 0;
}
