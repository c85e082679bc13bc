// Errors found in the sources, each naming the file and the place in it.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace issuec {

// A place in a source: a line and column of a text file (1-based; 0 when not known), or a pixel
// of a picture.
struct Where {
  std::string_view file;  // the caller's: a place is made to report at once, not kept
  int line = 0;
  int column = 0;
  int pixel_x = -1;
  int pixel_y = -1;
};

Where AtLine(std::string_view file, int line, int column = 0);
Where AtPixel(std::string_view file, int x, int y);

// "file:line:column: what", "file: pixel (x, y): what" or "file: what".
std::string Describe(const Where& where, std::string_view what);

// A character as a message names it: "'x' (U+0078)", or "U+0001" for a control character. Held
// in place: a text of stray bytes has a message for each.
class CharacterName {
 public:
  explicit CharacterName(char32_t c);
  std::string_view View() const { return {text_.data(), size_}; }

 private:
  void Put(char c) { text_[size_++] = c; }
  std::array<char, 24> text_{};
  size_t size_ = 0;
};

class Diagnostics {
 public:
  // Errors past the first KEPT_ERRORS are counted but not written out: nobody reads that far
  // (issuec shows the first ones and how many more), and a file of stray bytes would otherwise
  // cost a message for each.
  static constexpr size_t KEPT_ERRORS = 200;

  void Error(const Where& where, std::string_view what);
  // The same with `what` in pieces, joined in the message itself: no string made for them.
  void Error(const Where& where, std::initializer_list<std::string_view> what);
  // What the compiler could not do but the issue may still be built with.
  void Warning(const Where& where, std::string_view what);
  const std::vector<std::string>& Warnings() const { return warnings_; }
  bool Ok() const { return error_count_ == 0; }
  // Every error reported, kept or not.
  size_t Count() const { return error_count_; }
  // The first KEPT_ERRORS, in the order they were reported.
  const std::vector<std::string>& Errors() const { return errors_; }
  // True when some kept error message contains `text`; for tests.
  bool Contains(const std::string& text) const;

 private:
  size_t error_count_ = 0;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
};

}  // namespace issuec
