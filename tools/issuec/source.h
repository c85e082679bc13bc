// Reading a UTF-8 source file into numbered lines of code points.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"

namespace issuec {

struct SourceLine {
  int number = 0;       // 1-based
  std::u32string text;  // without the line end; column c (1-based) is text[c - 1]
};

struct SourceFile {
  std::string path;
  std::vector<SourceLine> lines;
};

// Decodes `bytes` (a UTF-8 text, LF or CR LF line ends, an optional byte-order mark). Bytes that
// are not UTF-8 are reported and read as U+FFFD.
SourceFile DecodeSource(const std::string& path, std::string_view bytes, Diagnostics& diagnostics);

// Reads and decodes a file; a file that cannot be read is reported and gives no lines.
bool ReadSource(const std::string& path, SourceFile& source, Diagnostics& diagnostics);

bool ReadBytes(const std::string& path, std::string& bytes);

// Trailing spaces and tabs removed.
std::u32string TrimEnd(const std::u32string& text);
std::u32string_view TrimEndView(std::u32string_view text);
bool IsBlank(const std::u32string& text);

std::string ToUtf8(const std::u32string& text);
std::string ToUtf8(char32_t code);
// The UTF-8 bytes of `code` written to `out` (room for four); how many.
int EncodeUtf8(char32_t code, char* out);

}  // namespace issuec
