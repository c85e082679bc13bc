#include "mazovia.h"

#include <algorithm>
#include <array>
#include <utility>

namespace issuec {

namespace {

struct Letter {
  uint8_t code;
  char32_t character;
};

// The Polish letters of the Mazovia code page.
constexpr std::array<Letter, 18> POLISH_LETTERS = {{
    {0x86, U'ą'},
    {0x8D, U'ć'},
    {0x8F, U'Ą'},
    {0x90, U'Ę'},
    {0x91, U'ę'},
    {0x92, U'ł'},
    {0x95, U'Ć'},
    {0x98, U'Ś'},
    {0x9C, U'Ł'},
    {0x9E, U'ś'},
    {0xA0, U'Ź'},
    {0xA1, U'Ż'},
    {0xA2, U'ó'},
    {0xA3, U'Ó'},
    {0xA4, U'ń'},
    {0xA5, U'Ń'},
    {0xA6, U'ź'},
    {0xA7, U'ż'},
}};

// Typographic characters and the plain forms that replace them.
struct Plain {
  char32_t character;
  const char* plain;
};
constexpr std::array<Plain, 17> PLAIN_FORMS = {{
    {U'\u201C', "\""},
    {U'\u201D', "\""},
    {U'\u201E', "\""},
    {U'\u201F', "\""},
    {U'\u00AB', "\""},
    {U'\u00BB', "\""},
    {U'\u2018', "'"},
    {U'\u2019', "'"},
    {U'\u201A', "'"},
    {U'\u201B', "'"},
    {U'\u2010', "-"},
    {U'\u2011', "-"},
    {U'\u2012', "-"},
    {U'\u2013', "-"},
    {U'\u2014', "-"},
    {U'\u2212', "-"},
    {U'\u2026', "..."},
}};

constexpr std::array<char32_t, 3> NO_BREAK_SPACES = {U'\u00A0', U'\u202F', U'\u2007'};

// What a character beyond ASCII stands for in a text: a Polish letter (its code), a space that
// joins words, or a typographic character (its plain form). One table sorted by character, so
// that a character is looked up with one search rather than three lists walked.
struct BeyondAscii {
  char32_t character = 0;
  uint8_t code = BYTE_SPACE;
  bool no_break = false;
  const char* plain = nullptr;
};

constexpr auto BEYOND_ASCII = [] {
  std::array<BeyondAscii, POLISH_LETTERS.size() + NO_BREAK_SPACES.size() + PLAIN_FORMS.size()>
      table{};
  size_t n = 0;
  for (const Letter& letter : POLISH_LETTERS) table[n++] = {letter.character, letter.code};
  for (char32_t space : NO_BREAK_SPACES) table[n++] = {space, BYTE_SPACE, true};
  for (const Plain& form : PLAIN_FORMS)
    table[n++] = {form.character, BYTE_SPACE, false, form.plain};
  std::sort(table.begin(), table.end(),
            [](const BeyondAscii& a, const BeyondAscii& b) { return a.character < b.character; });
  return table;
}();

const BeyondAscii* FindBeyondAscii(char32_t c) {
  const auto* found = std::lower_bound(
      BEYOND_ASCII.begin(), BEYOND_ASCII.end(), c,
      [](const BeyondAscii& entry, char32_t key) { return entry.character < key; });
  return found != BEYOND_ASCII.end() && found->character == c ? found : nullptr;
}

}  // namespace

std::optional<uint8_t> MazoviaCode(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return static_cast<uint8_t>(c);
  for (const Letter& letter : POLISH_LETTERS) {
    if (letter.character == c) return letter.code;
  }
  return std::nullopt;
}

std::optional<char32_t> MazoviaChar(uint8_t code) {
  if (code >= 0x20 && code <= 0x7E) return code;
  for (const Letter& letter : POLISH_LETTERS) {
    if (letter.code == code) return letter.character;
  }
  return std::nullopt;
}

bool HasInk(uint8_t code) {
  // Kept on purpose: the asterisk, the grave accent and byte 8Eh have blank glyphs
  // (NOT-BUGS.md).
  if (code >= 0x21 && code <= 0x7E) return code != 0x2A && code != 0x60;
  for (const Letter& letter : POLISH_LETTERS) {
    if (letter.code == code) return true;
  }
  return false;
}

int InkCodeCount() {
  int count = 0;
  for (int code = 0; code < 256; ++code) count += HasInk(static_cast<uint8_t>(code)) ? 1 : 0;
  return count;
}

Cells ToCells(const std::string& file, int line, std::u32string_view text, bool allow_tabs,
              Diagnostics& diagnostics) {
  Cells cells;
  cells.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    const int column = static_cast<int>(i) + 1;
    if (c >= 0x20 && c <= 0x7E) {
      // Most of a text: printable ASCII that stands for itself.
      if (c == U'$') {
        diagnostics.Error(AtLine(file, line, column),
                          "'$' cannot stand in a text: it ends a column");
      } else if (c != U' ' && !HasInk(static_cast<uint8_t>(c))) {
        diagnostics.Error(AtLine(file, line, column),
                          {"character ", CharacterName(c).View(),
                           " has a blank glyph in the font and would show as a gap; write what "
                           "it stands for in words"});
      } else {
        cells.push_back({static_cast<uint8_t>(c), column, false});
      }
      continue;
    }
    if (c == U'\t') {
      if (!allow_tabs) {
        diagnostics.Error(AtLine(file, line, column),
                          "a tab is allowed only in a verbatim line (one starting with two "
                          "spaces) or a menu line");
      }
      cells.push_back({BYTE_TAB, column, false});
      continue;
    }
    const BeyondAscii* beyond = c < 0x80 ? nullptr : FindBeyondAscii(c);
    if (beyond == nullptr) {
      diagnostics.Error(AtLine(file, line, column),
                        {"character ", CharacterName(c).View(), " is not in the font"});
    } else if (beyond->plain != nullptr) {
      for (const char* p = beyond->plain; *p != '\0'; ++p) {
        cells.push_back({static_cast<uint8_t>(*p), column, false});
      }
    } else {
      cells.push_back({beyond->code, column, beyond->no_break});
    }
  }
  return cells;
}

int CellWidth(const Cells& cells) {
  int width = 0;
  for (const Cell& cell : cells) width += cell.byte == BYTE_TAB ? TAB_CELLS : 1;
  return width;
}

std::string Bytes(const Cells& cells) {
  std::string bytes;
  bytes.reserve(cells.size());
  for (const Cell& cell : cells) bytes += static_cast<char>(cell.byte);
  return bytes;
}

std::string ColumnToUtf8(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (byte == BYTE_FILLER || byte == BYTE_CR) continue;
    if (byte == BYTE_LF || byte == BYTE_TAB) {
      out += static_cast<char>(byte);
      continue;
    }
    const std::optional<char32_t> c = MazoviaChar(byte);
    if (!c) {
      out += ' ';
      continue;
    }
    char utf8[4];
    out.append(utf8, static_cast<size_t>(EncodeUtf8(*c, utf8)));
  }
  return out;
}

std::string ColumnToShownText(const std::string& bytes) {
  const std::string text = ColumnToUtf8(bytes);
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t last = end;
    while (last > start && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    out.append(text, start, last - start);
    if (end < text.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace issuec
