#include "diagnostics.h"

namespace issuec {

Where AtLine(const std::string& file, int line, int column) {
  Where where;
  where.file = file;
  where.line = line;
  where.column = column;
  return where;
}

Where AtPixel(const std::string& file, int x, int y) {
  Where where;
  where.file = file;
  where.pixel_x = x;
  where.pixel_y = y;
  return where;
}

std::string Describe(const Where& where, const std::string& what) {
  // One string grown once: a source of stray bytes has a message for each.
  std::string text;
  text.reserve(where.file.size() + what.size() + 32);
  text += where.file;
  if (where.pixel_x >= 0) {
    text += ": pixel (";
    text += std::to_string(where.pixel_x);
    text += ", ";
    text += std::to_string(where.pixel_y);
    text += ')';
  } else if (where.line > 0) {
    text += ':';
    text += std::to_string(where.line);
    if (where.column > 0) {
      text += ':';
      text += std::to_string(where.column);
    }
  }
  text += ": ";
  text += what;
  return text;
}

void Diagnostics::Error(const Where& where, const std::string& what) {
  errors_.push_back(Describe(where, what));
}

void Diagnostics::Warning(const Where& where, const std::string& what) {
  warnings_.push_back(Describe(where, "warning: " + what));
}

bool Diagnostics::Contains(const std::string& text) const {
  for (const std::string& error : errors_) {
    if (error.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace issuec
