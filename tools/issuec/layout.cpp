#include "layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>

namespace issuec {

namespace {

// A place where a word may be broken: the line ends with bytes [0, prefix_to) and a hyphen
// (none when the word's own hyphen ends the prefix, which the next line then repeats), and
// the next line starts with bytes [prefix_to, end).
struct Split {
  int prefix_to = 0;
  bool own_hyphen = false;
};

// A word as Mazovia bytes, one a cell (a no-break space inside it stays a space), held in
// place: a word never outgrows a line, and an article's words then cost no allocation each.
struct Word {
  std::array<char, INK_CELLS> bytes{};
  uint8_t size = 0;
  bool joined = false;  // no line break between it and the next word
  int source_line = 0;
  std::string_view View() const { return {bytes.data(), size}; }
  void Append(std::string_view more) {
    std::copy(more.begin(), more.end(), bytes.begin() + size);
    size = static_cast<uint8_t>(size + more.size());
  }
};

bool BreaksWords(const Cell& cell) {
  return (cell.byte == BYTE_SPACE && !cell.no_break) || cell.byte == BYTE_TAB;
}

constexpr std::array<uint8_t, 18> POLISH_LETTERS = {0x86, 0x8D, 0x8F, 0x90, 0x91, 0x92,
                                                    0x95, 0x98, 0x9C, 0x9E, 0xA0, 0xA1,
                                                    0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
constexpr std::array<uint8_t, 9> POLISH_CAPITALS = {0x8F, 0x90, 0x95, 0x98, 0x9C,
                                                    0xA0, 0xA1, 0xA3, 0xA5};

// What each byte is to the word rules, one table looked up rather than lists searched.
enum ByteClass : uint8_t { LETTER = 1, CAPITAL = 2, DIGIT = 4, OPENING = 8, CLOSING = 16 };
constexpr std::array<uint8_t, 256> BYTE_CLASSES = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = LETTER;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = LETTER | CAPITAL;
  for (uint8_t c : POLISH_LETTERS) classes[c] |= LETTER;
  for (uint8_t c : POLISH_CAPITALS) classes[c] |= CAPITAL;
  for (int c = '0'; c <= '9'; ++c) classes[c] = DIGIT;
  for (uint8_t c : {'(', '"', '\'', '['}) classes[c] |= OPENING;
  for (uint8_t c : {'.', ',', ';', ':', '!', '?', ')', '"', '\'', ']'}) classes[c] |= CLOSING;
  return classes;
}();

bool Is(ByteClass kind, uint8_t byte) { return (BYTE_CLASSES[byte] & kind) != 0; }
bool IsLetter(uint8_t byte) { return Is(LETTER, byte); }
bool IsCapital(uint8_t byte) { return Is(CAPITAL, byte); }
bool IsDigit(uint8_t byte) { return Is(DIGIT, byte); }
bool IsOpening(uint8_t byte) { return Is(OPENING, byte); }
bool IsClosing(uint8_t byte) { return Is(CLOSING, byte); }

uint8_t At(std::string_view word, size_t i) { return static_cast<uint8_t>(word[i]); }

// Units and the abbreviations that go with a number (Mazovia spelling).
constexpr std::string_view UNITS[] = {
    "B",
    "KB",
    "kB",
    "MB",
    "GB",
    "TB",
    "KiB",
    "MiB",
    "GiB",
    "b",
    "bit",
    "bity",
    "bit\xA2w",
    "bitach",
    "bitami",
    "bajt",
    "bajty",
    "bajt\xA2w",
    "bajtach",
    "bajtami",
    "kilobajt",
    "kilobajty",
    "kilobajt\xA2w",
    "kilobajtach",
    "megabajt",
    "megabajty",
    "megabajt\xA2w",
    "megabajtach",
    "Hz",
    "kHz",
    "MHz",
    "GHz",
    "ns",
    "ms",
    "s",
    "sek.",
    "min",
    "min.",
    "godz.",
    "h",
    "z\x92",
    "gr",
    "dpi",
    "bps",
    "KB/s",
    "kB/s",
    "MB/s",
    "cm",
    "mm",
    "m",
    "km",
    "kg",
    "g",
    "dB",
    "W",
    "V",
    "mA",
    "cal",
    "cala",
    "cali",
    "cale",
    "r.",
    "%",
};

// Words in source order; a word longer than a line is reported and cut to 31 cells.
void Words(const std::string& file, const Block& block, std::vector<Word>& words,
           Diagnostics& diagnostics) {
  words.clear();
  for (const BlockLine& line : block.lines) {
    const size_t count = line.cells.size();
    size_t i = 0;
    while (i < count) {
      if (BreaksWords(line.cells[i])) {
        ++i;
        continue;
      }
      const size_t begin = i;
      while (i < count && !BreaksWords(line.cells[i])) ++i;
      if (i - begin > static_cast<size_t>(INK_CELLS)) {
        std::string bytes;
        for (size_t k = begin; k < i; ++k) bytes += static_cast<char>(line.cells[k].byte);
        diagnostics.Error(AtLine(file, line.number, line.cells[begin].column),
                          {"the word '", ColumnToUtf8(bytes), "' is ", std::to_string(bytes.size()),
                           " cells long; a line holds 31"});
      }
      Word& word = words.emplace_back();
      word.source_line = line.number;
      word.size = static_cast<uint8_t>(std::min(i - begin, static_cast<size_t>(INK_CELLS)));
      for (size_t k = 0; k < word.size; ++k) {
        word.bytes[k] = static_cast<char>(line.cells[begin + k].byte);
      }
    }
  }
}

int Width(const Word& word) { return word.size; }

// A number and its unit become one word with a space that neither breaks nor stretches.
void JoinUnits(std::vector<Word>& words) {
  size_t kept = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    if (kept > 0 && IsNumber(words[kept - 1].View()) && IsUnit(words[i].View()) &&
        Width(words[kept - 1]) + 1 + Width(words[i]) <= INK_CELLS) {
      Word& number = words[kept - 1];
      const char space = static_cast<char>(BYTE_SPACE);
      number.Append({&space, 1});
      number.Append(words[i].View());
      continue;
    }
    words[kept++] = words[i];
  }
  words.resize(kept);
}

// A one-letter word keeps to the word after it, as long as the two (or a run of such words
// and the word they lead to) fit one line.
void JoinOneLetterWords(std::vector<Word>& words) {
  for (size_t i = 0; i < words.size();) {
    size_t end = i;
    while (end + 1 < words.size() && IsOneLetterWord(words[end].View())) ++end;
    if (end > i) {
      int width = -1;
      for (size_t k = i; k <= end; ++k) width += 1 + Width(words[k]);
      if (width <= INK_CELLS) {
        for (size_t k = i; k < end; ++k) words[k].joined = true;
      }
    }
    i = end + 1;
  }
}

// Where a word may be broken: a plain word (letters between opening and closing marks, no
// capital but the first) by the patterns, a compound at its own hyphen.
void FindSplits(const Word& word, const Hyphenator& hyphenator, std::vector<Split>& splits) {
  splits.clear();
  const std::string_view bytes = word.View();
  const int size = static_cast<int>(bytes.size());
  int begin = 0, end = size;
  while (begin < end && IsOpening(At(bytes, begin))) ++begin;
  while (end > begin && IsClosing(At(bytes, end - 1))) --end;
  bool plain = end > begin;
  for (int i = begin; i < end && plain; ++i) {
    plain = IsLetter(At(bytes, i)) && (i == begin || !IsCapital(At(bytes, i)));
  }
  if (plain) {
    if (end - begin < 4) return;
    for (int k : hyphenator.Points(bytes.substr(begin, end - begin))) {
      splits.push_back({begin + k, false});
    }
    return;
  }
  for (int i = 2; i + 2 < size; ++i) {
    const auto byte = At(bytes, i);
    if (byte == '-' && IsLetter(At(bytes, i - 1)) && IsLetter(At(bytes, i + 1)) &&
        IsLetter(At(bytes, i - 2)) && IsLetter(At(bytes, i + 2))) {
      splits.push_back({i + 1, true});
    }
  }
}

// A line break: before word `word`, or inside it at a split. A line that starts here starts
// at `start_x`, one that ends here ends at `end_x` with word `end_word` (in cells from the
// paragraph's start, one space between words).
struct Break {
  int word = 0;
  bool split = false;
  Split at;
  int start_x = 0;
  int end_x = 0;
  int end_word = 0;
};

// What the breaks cost. A gap of 4 cells or more costs far more than a hyphen, so words are
// hyphenated only where that avoids one; otherwise the filler is spread as evenly as the
// lines allow.
constexpr int64_t WIDE_GAP_COST = 100000;  // times (gap - 3) squared
constexpr int64_t HYPHEN_COST = 5000;
constexpr int64_t SECOND_HYPHEN_COST = 3000;  // more when the line above ends in one too
constexpr int64_t LONE_TAIL_COST = 20000;     // a paragraph's last line only a word's end
constexpr int64_t NO_LAYOUT = std::numeric_limits<int64_t>::max() / 4;
constexpr int NEAR_FULL_CELLS = 12;

// Breaks a paragraph into lines: every break it may take, every line between two breaks with
// what it costs, and a search for the cheapest layouts in a given number of lines. Its tables
// are kept from one paragraph to the next, so an article's paragraphs allocate none of their own.
class LineBreaker {
 public:
  // `words` in as many lines as first-fit wrapping at the spaces gives, or in one fewer where
  // hyphens make that cheaper; the other of the two is kept for fitting the article to its
  // pages.
  void LayOut(const std::vector<Word>& words, const Hyphenator& hyphenator, LaidBlock& laid) {
    words_ = &words;
    FindBreaks(hyphenator);
    FindLines(true);
    const int lines = FirstFitLines();
    // The longest line from every break is always kept, so the fewest lines are the same with
    // all lines; only a count above them can need the short ones, and the search is then
    // made again with them. One search serves both counts: the cheapest way to a break in so
    // many lines does not depend on how many lines follow.
    bool all_lines = false;
    Search(lines);
    if (!Reached(lines) && fewest_[0] <= lines) {
      FindLines(false);
      Search(lines);
      all_lines = true;
    }
    laid.lines.clear();
    if (Reached(lines)) {
      Lines(lines, laid.lines);
      laid.cost = CostTo(lines);
    }
    if (lines == 1) return;
    if (!Reached(lines - 1) && !all_lines && fewest_[0] <= lines - 1) {
      FindLines(false);
      Search(lines);
    }
    if (!Reached(lines - 1)) return;
    std::vector<LaidLine> shorter;
    Lines(lines - 1, shorter);
    const int64_t shorter_cost = CostTo(lines - 1);
    if (shorter_cost <= laid.cost) std::swap(laid.lines, shorter);
    laid.other = std::move(shorter);
    laid.other_cost = std::max(laid.cost, shorter_cost) - std::min(laid.cost, shorter_cost);
    laid.cost = std::min(laid.cost, shorter_cost);
  }

 private:
  // Breaks at the spaces and inside words; per break the furthest break a line from it
  // reaches (at least the next one) and the last break at a space at or before it.
  void FindBreaks(const Hyphenator& hyphenator) {
    const std::vector<Word>& words = *words_;
    breaks_.clear();
    int x = 0;
    for (size_t i = 0; i < words.size(); ++i) {
      const int word = static_cast<int>(i);
      if (i == 0 || !words[i - 1].joined) breaks_.push_back({word, false, {}, x, x - 1, word - 1});
      FindSplits(words[i], hyphenator, splits_);
      for (const Split& split : splits_) {
        breaks_.push_back({word, true, split, x + split.prefix_to - (split.own_hyphen ? 1 : 0),
                           x + split.prefix_to + (split.own_hyphen ? 0 : 1), word});
      }
      x += Width(words[i]) + 1;
    }
    const int count = static_cast<int>(words.size());
    breaks_.push_back({count, false, {}, x, x - 1, count - 1});
    const int last = static_cast<int>(breaks_.size()) - 1;
    reach_.resize(breaks_.size());
    space_at_.resize(breaks_.size());
    int end = 1;  // a line from a later break reaches at least as far
    for (int a = 0; a < last; ++a) {
      end = std::max(end, a + 1);
      while (end < last && NaturalWidth(a, end + 1) <= INK_CELLS) ++end;
      reach_[a] = end;
    }
    for (int b = 0; b <= last; ++b) space_at_[b] = breaks_[b].split ? space_at_[b - 1] : b;
  }

  // As many lines as first-fit wrapping at the spaces gives: each line to the last space it
  // reaches, or past a word too long for the rest of the line, to the space after it.
  int FirstFitLines() const {
    const int last = static_cast<int>(breaks_.size()) - 1;
    int lines = 0;
    for (int a = 0; a < last; ++lines) {
      int next = space_at_[reach_[a]];
      if (next <= a) {
        next = reach_[a] + 1;
        while (breaks_[next].split) ++next;
      }
      a = next;
    }
    return lines;
  }

  // The lines a break can start: to each break from line_from_ up to its reach; and the fewest
  // lines from each break to the end and from the start to it. `near_full` leaves out lines
  // more than NEAR_FULL_CELLS shorter than the longest line from the same break: they would
  // cost too much to be chosen, unless the line count forces them, in which case the search is
  // made again with them.
  void FindLines(bool near_full) {
    const int last = static_cast<int>(breaks_.size()) - 1;
    line_from_.resize(breaks_.size());
    for (int a = 0; a < last; ++a) {
      const int end = reach_[a];
      int b = a + 1;
      if (near_full) {
        const int least = NaturalWidth(a, end) - NEAR_FULL_CELLS;
        b = end;
        while (b > a + 1 && NaturalWidth(a, b - 1) >= least) --b;
      }
      line_from_[a] = b;
    }
    // The longest line from a break is always among its lines, and a later break never needs
    // more lines to the end (the reach never moves back), so the longest line starts a
    // shortest way.
    fewest_.resize(breaks_.size());
    fewest_[last] = 0;
    for (int a = last - 1; a >= 0; --a) fewest_[a] = 1 + fewest_[reach_[a]];
    constexpr int FAR = std::numeric_limits<int>::max() / 2;
    fewest_to_.assign(breaks_.size(), FAR);
    fewest_to_[0] = 0;
    for (int a = 0; a < last; ++a) {
      for (int b = line_from_[a]; b <= reach_[a]; ++b) {
        fewest_to_[b] = std::min(fewest_to_[b], fewest_to_[a] + 1);
      }
    }
  }

  // The cells a line from break a to break b takes, and its gaps.
  int NaturalWidth(int a, int b) const { return breaks_[b].end_x - breaks_[a].start_x; }
  int Gaps(int a, int b) const { return breaks_[b].end_word - breaks_[a].word; }

  int64_t Cost(int a, int b) const {
    const int missing = INK_CELLS - NaturalWidth(a, b);
    const int gaps = Gaps(a, b);
    int64_t cost = static_cast<int64_t>(missing) * missing;
    int widest = missing > 0 ? missing + 1 : 0;
    if (gaps > 0) {
      const int q = missing / gaps, r = missing % gaps;
      cost = static_cast<int64_t>(gaps - r) * q * q + static_cast<int64_t>(r) * (q + 1) * (q + 1);
      widest = 1 + q + (r > 0 ? 1 : 0);
    }
    if (widest >= 4) cost += WIDE_GAP_COST * (widest - 3) * (widest - 3);
    if (breaks_[b].split) {
      cost += HYPHEN_COST;
      if (breaks_[a].split) cost += SECOND_HYPHEN_COST;
    }
    return cost;
  }

  int64_t FinalCost(int a, int b) const {
    return breaks_[a].split && Gaps(a, b) == 0 ? LONE_TAIL_COST : 0;
  }

  // The cheapest cost of reaching each break in each number of lines up to `lines`, and the
  // break before it: a search over (break, lines so far), cut to the line counts from which
  // the rest still fits in the lines left, a narrow band per break. The earliest of equally
  // cheap breaks before is kept.
  void Search(int lines) {
    const int count = static_cast<int>(breaks_.size());
    const int last = count - 1;
    lines_ = lines;
    state_base_.resize(static_cast<size_t>(count) + 1);
    state_base_[0] = 0;
    for (int a = 0; a < count; ++a) {
      state_base_[a + 1] = state_base_[a] + std::max(0, lines - fewest_[a] - fewest_to_[a] + 1);
    }
    state_cost_.assign(static_cast<size_t>(state_base_[count]), NO_LAYOUT);
    state_from_.resize(static_cast<size_t>(state_base_[count]));
    if (state_base_[1] == 0) return;  // not even the fewest lines fit in `lines`
    state_cost_[0] = 0;               // break 0 in no lines
    for (int a = 0; a < last; ++a) {
      const int from_low = fewest_to_[a], from_high = lines - fewest_[a];
      if (from_high < from_low) continue;
      const int from_base = state_base_[a] - from_low;
      for (int b = line_from_[a]; b <= reach_[a]; ++b) {
        // Lines k from a's band whose k + 1 lies in b's; a line's cost only where there are.
        const int low = std::max(from_low, fewest_to_[b] - 1);
        const int high = std::min(from_high, lines - fewest_[b] - 1);
        if (low > high) continue;
        const int64_t cost = b == last ? FinalCost(a, b) : Cost(a, b);
        const int to_base = state_base_[b] - fewest_to_[b] + 1;
        for (int k = low; k <= high; ++k) {
          const int64_t here = state_cost_[from_base + k];
          if (here >= NO_LAYOUT) continue;
          const int64_t with = here + cost;
          if (with < state_cost_[to_base + k]) {
            state_cost_[to_base + k] = with;
            state_from_[to_base + k] = a;
          }
        }
      }
    }
  }

  int State(int b, int lines) const { return state_base_[b] + lines - fewest_to_[b]; }

  // Whether the last search reached the paragraph's end in exactly `lines` lines.
  bool Reached(int lines) const {
    const int last = static_cast<int>(breaks_.size()) - 1;
    return lines >= fewest_to_[last] && lines <= lines_ - fewest_[last] &&
           state_cost_[State(last, lines)] < NO_LAYOUT;
  }

  int64_t CostTo(int lines) const {
    return state_cost_[State(static_cast<int>(breaks_.size()) - 1, lines)];
  }

  // The lines of the cheapest layout in `lines` lines the last search reached.
  void Lines(int lines, std::vector<LaidLine>& out) {
    const int last = static_cast<int>(breaks_.size()) - 1;
    chosen_.assign(static_cast<size_t>(lines) + 1, last);
    for (int k = lines, b = last; k > 0; --k) {
      b = state_from_[State(b, k)];
      chosen_[k - 1] = b;
    }
    out.clear();
    out.reserve(static_cast<size_t>(lines));
    for (int n = 0; n < lines; ++n) out.push_back(Line(chosen_[n], chosen_[n + 1], n + 1 == lines));
  }

  // The line from break a to break b, justified unless it is the paragraph's last.
  LaidLine Line(int a, int b, bool final_line) const {
    const Break& from = breaks_[a];
    const Break& to = breaks_[b];
    LaidLine laid;
    laid.source_line = (*words_)[from.word].source_line;
    laid.continues = !final_line;
    laid.hyphenated = to.split;
    const int gaps = Gaps(a, b);
    // Spread the missing cells over the gaps as evenly as whole cells allow.
    const int missing = final_line || gaps == 0 ? 0 : INK_CELLS - NaturalWidth(a, b);
    laid.bytes.reserve(LINE_CELLS);
    for (int i = 0; i <= gaps; ++i) {
      const Word& word = (*words_)[from.word + i];
      if (i > 0) {
        laid.bytes += static_cast<char>(BYTE_SPACE);
        laid.bytes.append(i * missing / gaps - (i - 1) * missing / gaps,
                          static_cast<char>(BYTE_FILLER));
      }
      int begin = 0, end = Width(word);
      if (i == 0 && from.split) {
        begin = from.at.prefix_to;
        if (from.at.own_hyphen) laid.bytes += '-';
      }
      const bool broken = i == gaps && to.split;
      if (broken) end = to.at.prefix_to;
      laid.bytes.append(word.bytes.data() + begin, end - begin);
      if (broken && !to.at.own_hyphen) laid.bytes += '-';
    }
    if (!final_line && gaps > 0) laid.bytes += static_cast<char>(BYTE_SPACE);
    return laid;
  }

  const std::vector<Word>* words_ = nullptr;
  std::vector<Split> splits_;
  std::vector<Break> breaks_;
  std::vector<int> reach_;      // per break, the furthest break a line from it reaches
  std::vector<int> space_at_;   // per break, the last break at a space at or before it
  std::vector<int> line_from_;  // per break, the first break a line from it may end at
  std::vector<int> fewest_;     // per break, the fewest lines from it to the end
  std::vector<int> fewest_to_;  // per break, the fewest lines from the start to it
  // The search's states, per break those for lines fewest_to_ ... lines_ - fewest_.
  int lines_ = 0;
  std::vector<int> state_base_;
  std::vector<int64_t> state_cost_;
  std::vector<int> state_from_;  // the break before
  std::vector<int> chosen_;
};

// Headings wrap first-fit, without hyphens, and are centred.
std::vector<LaidLine> LayOutHeading(const std::vector<Word>& words) {
  // Each line's words [first, end) and its width in cells.
  struct Range {
    size_t first = 0;
    size_t end = 0;
    int width = -1;
  };
  std::vector<Range> lines;
  for (size_t i = 0; i < words.size(); ++i) {
    // The word with the words joined to it.
    size_t end = i;
    int w = Width(words[i]);
    while (words[end].joined && end + 1 < words.size()) w += 1 + Width(words[++end]);
    if (lines.empty() || lines.back().width + 1 + w > INK_CELLS) lines.push_back({i, i, -1});
    lines.back().width += 1 + w;
    lines.back().end = end + 1;
    i = end;
  }
  std::vector<LaidLine> out;
  out.reserve(lines.size());
  for (size_t n = 0; n < lines.size(); ++n) {
    const Range& range = lines[n];
    LaidLine& laid = out.emplace_back();
    laid.kind = BlockKind::Heading;
    laid.source_line = words[range.first].source_line;
    laid.continues = n + 1 < lines.size();
    laid.bytes.reserve(LINE_CELLS);
    laid.bytes.assign((INK_CELLS - range.width) / 2, static_cast<char>(BYTE_FILLER));
    for (size_t k = range.first; k < range.end; ++k) {
      if (k > range.first) laid.bytes += static_cast<char>(BYTE_SPACE);
      laid.bytes += words[k].View();
    }
  }
  return out;
}

}  // namespace

bool IsBlankLine(const std::string& bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte != BYTE_SPACE && byte != BYTE_FILLER && byte != BYTE_TAB) return false;
  }
  return true;
}

bool IsOneLetterWord(std::string_view word) {
  size_t i = 0;
  while (i < word.size() && IsOpening(At(word, i))) ++i;
  if (i + 1 != word.size()) return false;
  const std::string_view letters = "aiouwzAIOUWZ";
  return letters.find(word[i]) != std::string_view::npos;
}

bool IsNumber(std::string_view word) {
  size_t i = 0;
  while (i < word.size() && IsOpening(At(word, i))) ++i;
  if (i == word.size() || !IsDigit(At(word, i)) || !IsDigit(At(word, word.size() - 1))) {
    return false;
  }
  for (; i < word.size(); ++i) {
    const auto byte = At(word, i);
    const bool joint = byte == '.' || byte == ',' || byte == '-' || byte == '/';
    if (!IsDigit(byte) && !(joint && IsDigit(At(word, i + 1)))) return false;
  }
  return true;
}

bool IsUnit(std::string_view word) {
  size_t end = word.size();
  for (;;) {
    if (std::find(std::begin(UNITS), std::end(UNITS), word.substr(0, end)) != std::end(UNITS)) {
      return true;
    }
    if (end == 0 || !IsClosing(At(word, end - 1))) return false;
    --end;
  }
}

namespace {

// What laying out keeps from block to block and from article to article: the words and the line
// breaker's tables, each filled afresh before it is read.
struct BlockScratch {
  std::vector<Word> words;
  LineBreaker breaker;
};

LaidBlock LayOutBlock(const std::string& file, const Block& block, const Hyphenator& hyphenator,
                      BlockScratch& scratch, Diagnostics& diagnostics) {
  LaidBlock laid;
  if (block.kind == BlockKind::Verbatim) {
    laid.lines.reserve(block.lines.size());
    for (const BlockLine& line : block.lines) {
      int width = 0;
      for (const Cell& cell : line.cells) {
        width += cell.byte == BYTE_TAB ? TAB_CELLS : 1;
        if (width > INK_CELLS) {
          diagnostics.Error(AtLine(file, line.number, cell.column),
                            "a verbatim line holds at most 31 cells (a tab counts 9); this one "
                            "is " +
                                std::to_string(CellWidth(line.cells)));
          break;
        }
      }
      laid.lines.push_back({Bytes(line.cells), line.number, BlockKind::Verbatim, false, false});
    }
    return laid;
  }
  std::vector<Word>& words = scratch.words;
  Words(file, block, words, diagnostics);
  if (words.empty()) return laid;
  JoinUnits(words);
  JoinOneLetterWords(words);
  if (block.kind == BlockKind::Heading) {
    laid.lines = LayOutHeading(words);
    return laid;
  }
  scratch.breaker.LayOut(words, hyphenator, laid);
  return laid;
}

}  // namespace

std::vector<LaidBlock> LayOutArticle(const ArticleSource& article, const Hyphenator& hyphenator,
                                     Diagnostics& diagnostics) {
  std::vector<LaidBlock> blocks;
  blocks.reserve(article.blocks.size());
  // An issue lays out hundreds of articles and a fuzz run millions: their tables are made once.
  static thread_local BlockScratch scratch;
  for (const Block& block : article.blocks) {
    LaidBlock laid = LayOutBlock(article.path, block, hyphenator, scratch, diagnostics);
    if (!laid.lines.empty()) blocks.push_back(std::move(laid));
  }
  return blocks;
}

namespace {

// The stream as pointers into the blocks' layouts, with one empty line of its own between two
// blocks, so that trying another layout of a block copies no line.
struct JoinedStream {
  std::vector<LaidLine*> lines;
  std::vector<LaidLine> between;  // the empty line before each block
};

void Join(const std::vector<std::vector<LaidLine>*>& blocks, JoinedStream& stream) {
  stream.lines.clear();
  size_t count = blocks.size();
  for (const std::vector<LaidLine>* lines : blocks) count += lines->size();
  stream.lines.reserve(count);
  stream.between.resize(blocks.size());
  for (size_t b = 0; b < blocks.size(); ++b) {
    std::vector<LaidLine>& lines = *blocks[b];
    if (!stream.lines.empty()) {
      stream.between[b] = {"", lines.front().source_line};
      stream.lines.push_back(&stream.between[b]);
    }
    for (LaidLine& line : lines) stream.lines.push_back(&line);
  }
}

// A column as a run of the stream: its lines [begin, begin + size).
struct Run {
  size_t begin = 0;
  size_t size = 0;
};

// The lines from `i` that must share a column: a heading's lines, the empty line after it
// and the first line below it (through any headings that follow straight on).
size_t KeptTogether(const std::vector<LaidLine*>& stream, size_t i) {
  size_t end = i;
  while (end < stream.size() && stream[end]->kind == BlockKind::Heading) {
    while (end < stream.size() && stream[end]->kind == BlockKind::Heading) ++end;
    while (end < stream.size() && stream[end]->bytes.empty()) ++end;
  }
  return end < stream.size() ? end + 1 - i : 0;  // a heading that ends the article keeps alone
}

// CutColumns on the stream's lines, each column a run: an empty line is dropped only where it
// would open a column, so the lines of a column follow each other in the stream.
void Cut(const std::vector<LaidLine*>& stream, const std::set<size_t>& loose,
         std::vector<size_t>* moved, std::vector<Run>& columns) {
  columns.clear();
  for (size_t i = 0; i < stream.size(); ++i) {
    const LaidLine& line = *stream[i];
    const bool opens_heading =
        line.kind == BlockKind::Heading && (i == 0 || stream[i - 1]->kind != BlockKind::Heading);
    if (!columns.empty() && opens_heading && loose.count(i) == 0) {
      const size_t kept = KeptTogether(stream, i);
      if (columns.back().size + kept > static_cast<size_t>(COLUMN_LINES) &&
          kept <= static_cast<size_t>(COLUMN_LINES)) {
        columns.push_back({i, 0});
        if (moved != nullptr) moved->push_back(i);
      }
    }
    if (columns.empty() || columns.back().size == COLUMN_LINES) {
      if (!columns.empty() && line.bytes.empty()) continue;
      columns.push_back({i, 0});
    }
    ++columns.back().size;
  }
}

// The columns' lines, moved out of the stream's: a line lies in one run at most.
std::vector<Column> Columns(const std::vector<LaidLine*>& stream, const std::vector<Run>& runs) {
  std::vector<Column> columns(runs.size());
  for (size_t c = 0; c < runs.size(); ++c) {
    columns[c].reserve(runs[c].size);
    for (size_t i = runs[c].begin; i < runs[c].begin + runs[c].size; ++i) {
      columns[c].push_back(std::move(*stream[i]));
    }
  }
  return columns;
}

// The lines the columns take, a column a heading leaves early counting as full.
int TakenLines(const std::vector<Run>& columns) {
  if (columns.empty()) return 0;
  return COLUMN_LINES * static_cast<int>(columns.size() - 1) +
         static_cast<int>(columns.back().size);
}

}  // namespace

std::vector<LaidLine> Stream(const std::vector<LaidBlock>& blocks) {
  std::vector<LaidLine> stream;
  for (const LaidBlock& block : blocks) {
    if (!stream.empty()) stream.push_back({"", block.lines.front().source_line});
    stream.insert(stream.end(), block.lines.begin(), block.lines.end());
  }
  return stream;
}

std::vector<Column> CutColumns(const std::vector<LaidLine>& stream, const std::set<size_t>& loose,
                               std::vector<size_t>* moved) {
  std::vector<LaidLine> copied = stream;
  std::vector<LaidLine*> lines;
  lines.reserve(copied.size());
  for (LaidLine& line : copied) lines.push_back(&line);
  std::vector<Run> runs;
  Cut(lines, loose, moved, runs);
  return Columns(lines, runs);
}

std::vector<Column> FitArticle(const ArticleSource& article, std::vector<LaidBlock> blocks,
                               int pages, Diagnostics& diagnostics) {
  const int least = COLUMN_LINES * pages + 1;
  const int most = COLUMN_LINES * (pages + 1);
  std::vector<std::vector<LaidLine>*> chosen;
  chosen.reserve(blocks.size());
  for (LaidBlock& block : blocks) chosen.push_back(&block.lines);
  // The columns are runs of `*cut_from`; a layout is tried on `tried`.
  JoinedStream kept, tried;
  std::vector<Run> columns, runs;
  const JoinedStream* cut_from = &kept;
  Join(chosen, kept);
  Cut(kept.lines, {}, nullptr, columns);
  int count = TakenLines(columns);
  // Too long or too short: paragraphs take their other layout, a line shorter or longer, the
  // cheapest in looks first (the earliest of equals), as far as that makes the text fit.
  std::vector<bool> used(blocks.size(), false);
  while (count > most || count < least) {
    const bool shorten = count > most;
    int best = -1;
    for (size_t b = 0; b < blocks.size(); ++b) {
      const LaidBlock& block = blocks[b];
      if (used[b] || block.other.empty() || (block.other.size() < block.lines.size()) != shorten) {
        continue;
      }
      if (best < 0 || block.other_cost < blocks[best].other_cost) best = static_cast<int>(b);
    }
    if (best < 0) break;
    used[best] = true;
    chosen[best] = &blocks[best].other;
    Join(chosen, tried);
    Cut(tried.lines, {}, nullptr, runs);
    const int tried_count = TakenLines(runs);
    if (shorten ? tried_count < least : tried_count > most) break;
    std::swap(kept, tried);
    std::swap(columns, runs);
    count = tried_count;
  }
  // Still too long: headings stay at a column's foot, the last moved first, as far as that
  // makes it fit (the summary counts them).
  if (count > most) {
    Join(chosen, tried);
    std::set<size_t> loose;
    std::vector<size_t> moved;
    for (;;) {
      moved.clear();
      Cut(tried.lines, loose, &moved, runs);
      const int tried_count = TakenLines(runs);
      if (tried_count < least) break;
      std::swap(columns, runs);
      cut_from = &tried;
      count = tried_count;
      if (count <= most || moved.empty()) break;
      loose.insert(moved.back());
    }
  }
  auto lines = [](int n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); };
  const std::string range =
      " (" + std::to_string(pages) + (pages == 1 ? " page takes " : " pages take ") +
      std::to_string(least) + " to " + std::to_string(most) + " lines in " +
      std::to_string(pages + 1) + " columns; the text lays out to " + std::to_string(count) + ")";
  if (count > most) {
    // The first line past the last column: the column's own lines come after the full ones.
    const LaidLine& first_extra = *cut_from->lines[columns[pages + 1].begin];
    diagnostics.Error(AtLine(article.path, first_extra.source_line, 1),
                      "too long for its page count by " + lines(count - most) + range +
                          "; the text from here on falls past the last column");
  } else if (count < least) {
    diagnostics.Error(AtLine(article.path, article.last_line, 1),
                      "too short for its page count by " + lines(least - count) + range);
  }
  return Columns(cut_from->lines, columns);
}

std::string EncodeColumn(const Column& column) {
  size_t end = column.size();
  while (end > 0 && IsBlankLine(column[end - 1].bytes)) --end;
  size_t size = 0;
  for (size_t i = 0; i < end; ++i) size += column[i].bytes.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (size_t i = 0; i < end; ++i) {
    if (i > 0) bytes += "\r\n";
    bytes += column[i].bytes;
  }
  return bytes;
}

}  // namespace issuec
