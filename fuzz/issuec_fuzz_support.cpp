#include "issuec_fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {
namespace {

[[noreturn]] void Broken(const char* what, const std::string& message) {
  std::fprintf(stderr, "issuec fuzz: %s: %s\n", what, message.c_str());
  std::abort();
}

}  // namespace

issuec::SourceFile Source(const std::string& path, const uint8_t* data, size_t size,
                          issuec::Diagnostics& diagnostics) {
  return issuec::DecodeSource(path, {reinterpret_cast<const char*>(data), size}, diagnostics);
}

void CheckMessages(const issuec::Diagnostics& diagnostics, const std::string& path,
                   size_t line_count) {
  const size_t kept = std::min(diagnostics.Count(), issuec::Diagnostics::KEPT_ERRORS);
  if (diagnostics.Errors().size() != kept) {
    Broken(
        "the errors kept are not the first of those counted",
        std::to_string(diagnostics.Errors().size()) + " of " + std::to_string(diagnostics.Count()));
  }
  for (const std::string& message : diagnostics.Errors()) {
    const std::string_view text(message);
    if (text.substr(0, path.size()) != path || text.size() <= path.size() + 2 ||
        text[path.size()] != ':') {
      Broken("the message does not start with its file", message);
    }
    std::string_view rest = text.substr(path.size() + 1);
    if (rest.front() == ' ') continue;  // "file: what": about the file as a whole
    size_t line = 0;
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
      line = line * 10 + static_cast<size_t>(rest[digits] - '0');
      if (line > 100000000) break;
      ++digits;
    }
    if (digits == 0 || digits == rest.size() || rest[digits] != ':') {
      Broken("the message has no line after its file", message);
    }
    if (line < 1 || line > line_count + 1)
      Broken("the message names a line the file lacks", message);
    if (rest.size() < digits + 3) Broken("the message says nothing", message);
  }
}

}  // namespace fuzz
