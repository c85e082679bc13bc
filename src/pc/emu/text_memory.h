// The 80 x 25 text screen of mode 03h: a character and an attribute per cell (the words at
// B800h), and the BIOS cursor. The program never maps B800h, so only the BIOS writes here.
#pragma once

#include <cstdint>
#include <string>

namespace emu {

class TextMemory {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr uint16_t kBlank = 0x0720;  // space, light grey on black

  void Clear();
  uint16_t Cell(int column, int row) const { return cells_[row * kColumns + column]; }
  void SetCell(int column, int row, uint16_t cell) { cells_[row * kColumns + column] = cell; }
  const uint16_t* cells() const { return cells_; }
  // Moves every row up by one and blanks the bottom row with `attribute`.
  void ScrollUp(uint8_t attribute);

  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  void SetCursor(int column, int row);

  // The characters as text: rows joined by newlines, trailing blanks of each row and
  // trailing empty rows trimmed. NUL shows as a blank.
  std::string Text() const;

 private:
  uint16_t cells_[kColumns * kRows] = {};
  int cursor_column_ = 0;
  int cursor_row_ = 0;
};

}  // namespace emu
