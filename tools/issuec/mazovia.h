// The Mazovia code page (Polish DOS) as far as the font draws it, and the conversion of source
// characters into the cells of a column text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "source.h"

namespace issuec {

inline constexpr uint8_t BYTE_TAB = 0x09;
inline constexpr uint8_t BYTE_LF = 0x0A;
inline constexpr uint8_t BYTE_CR = 0x0D;
inline constexpr uint8_t BYTE_SPACE = 0x20;
inline constexpr uint8_t BYTE_END = 0x24;     // '$' ends a column text
inline constexpr uint8_t BYTE_FILLER = 0xFF;  // blank glyph, pads justified lines
inline constexpr int TAB_CELLS = 9;           // a tab moves the pen 45 pixels on

// The Mazovia code of a character the font can draw (printable ASCII and the 18 Polish
// letters), whether or not its glyph has ink.
std::optional<uint8_t> MazoviaCode(char32_t code);
// The character a Mazovia code stands for, for the codes MazoviaCode yields.
std::optional<char32_t> MazoviaChar(uint8_t code);
// The 110 codes whose glyphs have ink: 21h-7Eh but 2Ah and 60h, and the Polish letters.
bool HasInk(uint8_t code);
int InkCodeCount();

// One cell of a column line: a Mazovia byte (a tab stands for its nine cells), the source
// column it came from, and whether it is a no-break space (which joins words).
struct Cell {
  uint8_t byte = BYTE_SPACE;
  int column = 0;
  bool no_break = false;
};
using Cells = std::vector<Cell>;

// Converts a source line into cells. Typographic quotes, dashes, the ellipsis and no-break
// spaces become their plain forms; '$', characters the font cannot draw and (unless
// `allow_tabs`) tabs are reported.
Cells ToCells(const std::string& file, int line, std::u32string_view text, bool allow_tabs,
              Diagnostics& diagnostics);

// The number of cells the line takes on screen, a tab counting nine.
int CellWidth(const Cells& cells);

std::string Bytes(const Cells& cells);

// A column text back to UTF-8: filler bytes are dropped (they only pad), CR LF becomes a line
// end, a tab stays a tab.
std::string ColumnToUtf8(const std::string& bytes);
// The same, as a reader sees it: without the blanks that end its lines (they pad justified
// lines only).
std::string ColumnToShownText(const std::string& bytes);

}  // namespace issuec
