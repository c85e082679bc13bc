#include "hyphenation.h"

#include <hyphen.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace issuec {

namespace {

// The patterns want lower-case ISO 8859-2; both cases of a Polish letter map to its lower case.
constexpr std::array<std::pair<uint8_t, uint8_t>, 18> POLISH_TO_LATIN2 = {{
    {0x86, 0xB1},
    {0x8F, 0xB1},  // ą Ą
    {0x8D, 0xE6},
    {0x95, 0xE6},  // ć Ć
    {0x91, 0xEA},
    {0x90, 0xEA},  // ę Ę
    {0x92, 0xB3},
    {0x9C, 0xB3},  // ł Ł
    {0xA4, 0xF1},
    {0xA5, 0xF1},  // ń Ń
    {0xA2, 0xF3},
    {0xA3, 0xF3},  // ó Ó
    {0x9E, 0xB6},
    {0x98, 0xB6},  // ś Ś
    {0xA6, 0xBC},
    {0xA0, 0xBC},  // ź Ź
    {0xA7, 0xBF},
    {0xA1, 0xBF},  // ż Ż
}};

// Every Mazovia byte's lower-case ISO 8859-2 form, a table so a word converts without a search.
constexpr std::array<char, 256> LOWER_LATIN2 = [] {
  std::array<char, 256> table{};
  for (int code = 0; code < 256; ++code) {
    table[code] = static_cast<char>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
  }
  for (const auto& [code, latin2] : POLISH_TO_LATIN2) table[code] = static_cast<char>(latin2);
  return table;
}();

// Polish breaks leave at least two letters on either side.
constexpr int LEAST_LETTERS = 2;

// FNV-1a: short words spread well over a power-of-two table.
uint32_t Hash(std::string_view letters) {
  uint32_t hash = 2166136261u;
  for (char c : letters) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

}  // namespace

std::unique_ptr<Hyphenator> Hyphenator::Load(const std::string& path, Diagnostics& diagnostics) {
  HyphenDict* dict = hnj_hyphen_load(path.c_str());
  if (dict == nullptr) {
    diagnostics.Error(AtLine(path, 0),
                      "cannot be read as hyphenation patterns (the Polish ones come with "
                      "Debian's hyphen-pl)");
    return nullptr;
  }
  return std::unique_ptr<Hyphenator>(new Hyphenator(dict));
}

Hyphenator::Hyphenator(_HyphenDict* dict) : dict_(dict), known_(SLOTS) {
  points_.reserve(LONGEST_KNOWN);
  word_.reserve(LONGEST_KNOWN);
  hyphens_.reserve(LONGEST_KNOWN + 5);
}

Hyphenator::~Hyphenator() { hnj_hyphen_free(dict_); }

const std::vector<int>& Hyphenator::Points(std::string_view letters) const {
  if (letters.size() > LONGEST_KNOWN) {
    Hyphenate(letters);
    return points_;
  }
  const uint32_t points = Remembered(letters);
  points_.clear();
  for (int k = LEAST_LETTERS; k + LEAST_LETTERS <= static_cast<int>(letters.size()); ++k) {
    if ((points >> k & 1) != 0) points_.push_back(k);
  }
  return points_;
}

uint32_t Hyphenator::Remembered(std::string_view letters) const {
  std::size_t slot = Hash(letters) & (SLOTS - 1);
  for (; known_[slot].size != 0; slot = (slot + 1) & (SLOTS - 1)) {
    const Known& known = known_[slot];
    if (known.size == letters.size() &&
        std::equal(letters.begin(), letters.end(), known.letters.begin())) {
      return known.points;
    }
  }
  // Forgetting all at once keeps the table simple; the words asked again are soon back.
  if (known_count_ == MAX_KNOWN) {
    std::fill(known_.begin(), known_.end(), Known{});
    known_count_ = 0;
    return Remembered(letters);
  }
  Hyphenate(letters);
  Known& known = known_[slot];
  known.size = static_cast<uint8_t>(letters.size());
  std::copy(letters.begin(), letters.end(), known.letters.begin());
  for (int k : points_) known.points |= 1u << k;
  ++known_count_;
  return known.points;
}

void Hyphenator::Hyphenate(std::string_view letters) const {
  points_.clear();
  const int size = static_cast<int>(letters.size());
  if (size < 2 * LEAST_LETTERS) return;
  word_.clear();
  for (char c : letters) word_ += LOWER_LATIN2[static_cast<uint8_t>(c)];
  hyphens_.assign(letters.size() + 5, '0');
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  hnj_hyphen_hyphenate3(dict_, word_.data(), size, hyphens_.data(), nullptr, &rep, &pos, &cut,
                        LEAST_LETTERS, LEAST_LETTERS, LEAST_LETTERS, LEAST_LETTERS);
  for (int k = LEAST_LETTERS; k <= size - LEAST_LETTERS; ++k) {
    // An odd digit after letter k - 1 allows a break there; breaks that change the spelling
    // (rep) do not occur in Polish and are not taken.
    if ((hyphens_[k - 1] & 1) != 0 && (rep == nullptr || rep[k - 1] == nullptr)) {
      points_.push_back(k);
    }
  }
  if (rep != nullptr) {
    for (int i = 0; i < size; ++i) std::free(rep[i]);
    std::free(rep);
  }
  std::free(pos);
  std::free(cut);
}

std::string DefaultHyphenationPath() { return ISSUEC_HYPHENATION_PATTERNS; }

}  // namespace issuec
