// What every issue-compiler target checks: each error names its file first, and a line, when
// it names one, that the source has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "diagnostics.h"
#include "source.h"

namespace fuzz {

// The fuzzed bytes as a decoded source named `path`.
issuec::SourceFile Source(const std::string& path, const uint8_t* data, size_t size,
                          issuec::Diagnostics& diagnostics);

// Aborts unless the messages kept are as many as Diagnostics keeps of those counted, every one
// starts with "path:" or "path: " and any line it names lies within 1 ... line_count + 1 (the
// line after the last, for what the file lacks at its end).
void CheckMessages(const issuec::Diagnostics& diagnostics, const std::string& path,
                   size_t line_count);

}  // namespace fuzz
