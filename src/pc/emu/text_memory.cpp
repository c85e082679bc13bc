#include "pc/emu/text_memory.h"

#include <algorithm>

namespace emu {

void TextMemory::Clear() {
  std::fill(std::begin(cells_), std::end(cells_), kBlank);
  SetCursor(0, 0);
}

void TextMemory::ScrollUp(uint8_t attribute) {
  std::copy(cells_ + kColumns, cells_ + kColumns * kRows, cells_);
  std::fill(cells_ + kColumns * (kRows - 1), cells_ + kColumns * kRows,
            static_cast<uint16_t>(attribute << 8 | ' '));
}

void TextMemory::SetCursor(int column, int row) {
  cursor_column_ = std::clamp(column, 0, kColumns - 1);
  cursor_row_ = std::clamp(row, 0, kRows - 1);
}

std::string TextMemory::Text() const {
  std::string text;
  size_t kept = 0;  // length up to the last row that has something on it
  for (int row = 0; row < kRows; ++row) {
    std::string line;
    for (int column = 0; column < kColumns; ++column) {
      const char c = static_cast<char>(Cell(column, row) & 0xFF);
      line += c == '\0' ? ' ' : c;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    if (row > 0) text += '\n';
    text += line;
    if (!line.empty()) kept = text.size();
  }
  text.resize(kept);
  return text;
}

}  // namespace emu
