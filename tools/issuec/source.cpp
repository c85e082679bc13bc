#include "source.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace issuec {

namespace {

// The length of the UTF-8 sequence that starts with `lead`, or 0 for a byte no sequence starts
// with.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

SourceFile DecodeSource(const std::string& path, std::string_view bytes, Diagnostics& diagnostics) {
  SourceFile source;
  source.path = path;
  source.lines.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  size_t i = 0;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  int number = 1;
  while (i < bytes.size()) {
    size_t end = bytes.find('\n', i);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = bytes.size();
    SourceLine line;
    line.number = number++;
    line.text.reserve(end - i);  // no more characters than bytes
    bool reported_on_line = false;
    while (i < end) {
      const auto lead = static_cast<unsigned char>(bytes[i]);
      if (lead < 0x80) {
        line.text.push_back(lead);
        ++i;
        continue;
      }
      const int length = SequenceLength(lead);
      char32_t code = 0;
      bool valid = length > 0 && i + length <= end;
      if (valid) {
        code = lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) {
          const auto next = static_cast<unsigned char>(bytes[i + k]);
          if ((next & 0xC0) != 0x80) {
            valid = false;
            break;
          }
          code = (code << 6) | (next & 0x3F);
        }
        // Overlong three- and four-byte forms, surrogates and code points past U+10FFFF.
        if (valid && ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
                      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)) {
          valid = false;
        }
      }
      if (!valid) {
        if (!reported_on_line) {
          diagnostics.Error(AtLine(path, line.number, static_cast<int>(line.text.size()) + 1),
                            "this line is not valid UTF-8");
          reported_on_line = true;
        }
        line.text.push_back(U'\uFFFD');
        ++i;
        continue;
      }
      line.text.push_back(code);
      i += length;
    }
    if (!line.text.empty() && line.text.back() == U'\r') line.text.pop_back();
    // A last line without its line end counts only when it holds something.
    if (ended || !line.text.empty()) source.lines.push_back(std::move(line));
    if (ended) ++i;
  }
  return source;
}

bool ReadBytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool ReadSource(const std::string& path, SourceFile& source, Diagnostics& diagnostics) {
  std::string bytes;
  if (!ReadBytes(path, bytes)) {
    diagnostics.Error(AtLine(path, 0), "cannot be read");
    source = SourceFile{path, {}};
    return false;
  }
  source = DecodeSource(path, bytes, diagnostics);
  return true;
}

std::u32string_view TrimEndView(std::u32string_view text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == U' ' || text[end - 1] == U'\t')) --end;
  return text.substr(0, end);
}

std::u32string TrimEnd(const std::u32string& text) { return std::u32string(TrimEndView(text)); }

bool IsBlank(const std::u32string& text) { return TrimEnd(text).empty(); }

int EncodeUtf8(char32_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

std::string ToUtf8(char32_t code) {
  char bytes[4];
  return std::string(bytes, static_cast<size_t>(EncodeUtf8(code, bytes)));
}

std::string ToUtf8(const std::u32string& text) {
  std::string out;
  char bytes[4];
  for (char32_t code : text) out.append(bytes, static_cast<size_t>(EncodeUtf8(code, bytes)));
  return out;
}

}  // namespace issuec
