#include "mazovia.h"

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

bool IsNoBreakSpace(char32_t c) { return c == U'\u00A0' || c == U'\u202F' || c == U'\u2007'; }

// "'x' (U+0078)", or "U+0001" for a control character, held in place: a text of stray bytes has
// a message for each.
struct CharacterName {
  std::array<char, 24> text{};
  size_t size = 0;
  void Put(char c) { text[size++] = c; }
  std::string_view View() const { return {text.data(), size}; }
};

CharacterName Name(char32_t c) {
  CharacterName name;
  const bool control = c < 0x20 || c == 0x7F;
  if (!control) {
    name.Put('\'');
    for (char byte : ToUtf8(c)) name.Put(byte);
    name.Put('\'');
    name.Put(' ');
    name.Put('(');
  }
  name.Put('U');
  name.Put('+');
  int digits = 4;  // as "%04X" writes it
  while (digits < 8 && (c >> (4 * digits)) != 0) ++digits;
  for (int k = digits - 1; k >= 0; --k) name.Put("0123456789ABCDEF"[(c >> (4 * k)) & 0xF]);
  if (!control) name.Put(')');
  return name;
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
    // Most of a text: printable ASCII that stands for itself.
    if (c >= 0x20 && c <= 0x7E && c != U'$' && (c == U' ' || HasInk(static_cast<uint8_t>(c)))) {
      cells.push_back({static_cast<uint8_t>(c), column, false});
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
    if (c == U'$') {
      diagnostics.Error(AtLine(file, line, column), "'$' cannot stand in a text: it ends a column");
      continue;
    }
    if (IsNoBreakSpace(c)) {
      cells.push_back({BYTE_SPACE, column, true});
      continue;
    }
    bool replaced = false;
    for (const Plain& form : PLAIN_FORMS) {
      if (c < 0x80) break;  // the typographic characters are all beyond ASCII
      if (form.character == c) {
        for (const char* p = form.plain; *p != '\0'; ++p) {
          cells.push_back({static_cast<uint8_t>(*p), column, false});
        }
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    const std::optional<uint8_t> code = MazoviaCode(c);
    if (code && *code != BYTE_SPACE && !HasInk(*code)) {
      diagnostics.Error(AtLine(file, line, column),
                        {"character ", Name(c).View(),
                         " has a blank glyph in the font and would show as a gap; write what it "
                         "stands for in words"});
      continue;
    }
    if (!code) {
      diagnostics.Error(AtLine(file, line, column),
                        {"character ", Name(c).View(), " is not in the font"});
      continue;
    }
    cells.push_back({*code, column, false});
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
    out += c ? ToUtf8(*c) : std::string(" ");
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
