#include "diagnostics.h"

#include <charconv>

#include "source.h"

namespace issuec {

namespace {

void AppendNumber(std::string& text, int number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

// The message in one string grown once: a source of stray bytes has a message for each.
std::string Message(const Where& where, std::initializer_list<std::string_view> what) {
  size_t size = where.file.size() + 32;
  for (std::string_view part : what) size += part.size();
  std::string text;
  text.reserve(size);
  text += where.file;
  if (where.pixel_x >= 0) {
    text += ": pixel (";
    AppendNumber(text, where.pixel_x);
    text += ", ";
    AppendNumber(text, where.pixel_y);
    text += ')';
  } else if (where.line > 0) {
    text += ':';
    AppendNumber(text, where.line);
    if (where.column > 0) {
      text += ':';
      AppendNumber(text, where.column);
    }
  }
  text += ": ";
  for (std::string_view part : what) text += part;
  return text;
}

}  // namespace

Where AtLine(std::string_view file, int line, int column) {
  Where where;
  where.file = file;
  where.line = line;
  where.column = column;
  return where;
}

Where AtPixel(std::string_view file, int x, int y) {
  Where where;
  where.file = file;
  where.pixel_x = x;
  where.pixel_y = y;
  return where;
}

CharacterName::CharacterName(char32_t c) {
  const bool control = c < 0x20 || c == 0x7F;
  if (!control) {
    Put('\'');
    char bytes[4];
    const int size = EncodeUtf8(c, bytes);
    for (int i = 0; i < size; ++i) Put(bytes[i]);
    Put('\'');
    Put(' ');
    Put('(');
  }
  Put('U');
  Put('+');
  int digits = 4;  // as "%04X" writes it
  while (digits < 8 && (c >> (4 * digits)) != 0) ++digits;
  for (int k = digits - 1; k >= 0; --k) Put("0123456789ABCDEF"[(c >> (4 * k)) & 0xF]);
  if (!control) Put(')');
}

std::string Describe(const Where& where, std::string_view what) { return Message(where, {what}); }

void Diagnostics::Error(const Where& where, std::string_view what) { Error(where, {what}); }

void Diagnostics::Error(const Where& where, std::initializer_list<std::string_view> what) {
  if (error_count_++ == 0) errors_.reserve(KEPT_ERRORS);  // one table, not nine as it grows
  if (errors_.size() < KEPT_ERRORS) errors_.push_back(Message(where, what));
}

void Diagnostics::Warning(const Where& where, std::string_view what) {
  warnings_.push_back(Message(where, {"warning: ", what}));
}

bool Diagnostics::Contains(const std::string& text) const {
  for (const std::string& error : errors_) {
    if (error.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace issuec
