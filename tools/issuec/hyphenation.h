// Where Polish words may be broken at a line's end: libhyphen with the patterns LibreOffice
// uses (Debian's hyphen-pl, ISO 8859-2).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "mazovia.h"

struct _HyphenDict;

namespace issuec {

class Hyphenator {
 public:
  // Loads a pattern file; reports one that cannot be read.
  static std::unique_ptr<Hyphenator> Load(const std::string& path, Diagnostics& diagnostics);
  ~Hyphenator();
  Hyphenator(const Hyphenator&) = delete;
  Hyphenator& operator=(const Hyphenator&) = delete;

  // The offsets k (2 <= k <= size - 2) at which `letters`, a word of the Mazovia letters
  // a-z, A-Z and the Polish ones, may be broken as letters[0, k) + '-' and letters[k, size).
  // Words as long as a line are remembered, since the patterns take about a microsecond a
  // word; the answer stays valid until the next call.
  const std::vector<int>& Points(std::string_view letters) const;

 private:
  explicit Hyphenator(_HyphenDict* dict);

  // A remembered word (size 0: a free slot) and its break points, bit k for offset k.
  static constexpr std::size_t LONGEST_KNOWN = 31;
  struct Known {
    uint8_t size = 0;
    std::array<char, LONGEST_KNOWN> letters{};
    uint32_t points = 0;
  };
  // The word's bits, from the table or the patterns.
  uint32_t Remembered(std::string_view letters) const;
  // Asks the patterns; the answer goes to points_.
  void Hyphenate(std::string_view letters) const;

  _HyphenDict* dict_;
  // An open-addressed table made once, at most MAX_KNOWN words in twice as many slots, so that
  // a long-lived hyphenator (a fuzz run, many issues) neither grows nor allocates per word: an
  // articles fuzz input that only asks words leaves the heap as it found it. An issue's few
  // thousand words all fit.
  static constexpr std::size_t MAX_KNOWN = 16384;
  static constexpr std::size_t SLOTS = 2 * MAX_KNOWN;
  mutable std::vector<Known> known_;
  mutable std::size_t known_count_ = 0;
  mutable std::vector<int> points_;  // the last answer
  mutable std::string word_;         // the word as the patterns want it
  mutable std::vector<char> hyphens_;
};

// The patterns Debian installs (hyphen-pl).
std::string DefaultHyphenationPath();

}  // namespace issuec
