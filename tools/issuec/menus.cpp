#include "menus.h"

namespace issuec {

namespace {

bool Blank(const Column& column, int line) {
  return line >= static_cast<int>(column.size()) || IsBlankLine(column[line].bytes);
}

int SourceLineOf(const Column& column, int line, int header_line) {
  if (line < static_cast<int>(column.size())) return column[line].source_line;
  return header_line;
}

}  // namespace

MenuColumns ParseMenu(const SourceFile& source, const Screen& screen, bool is_main,
                      Diagnostics& diagnostics) {
  const std::string& file = source.path;
  MenuColumns menu;
  Column* column = nullptr;
  int left_header = 0, right_header = 0;
  for (const SourceLine& raw : source.lines) {
    SourceLine line = raw;
    line.text = TrimEnd(raw.text);
    if (line.text == U"[left]" || line.text == U"[right]") {
      const bool left = line.text == U"[left]";
      if ((left && left_header != 0) || (!left && (right_header != 0 || left_header == 0))) {
        diagnostics.Error(AtLine(file, line.number, 1),
                          "a menu has one [left] section, then one [right] section");
        return menu;
      }
      (left ? left_header : right_header) = line.number;
      column = left ? &menu.left : &menu.right;
      continue;
    }
    if (column == nullptr) {
      if (!line.text.empty()) {
        diagnostics.Error(AtLine(file, line.number, 1),
                          "text before the [left] section; a menu starts with a line '[left]'");
      }
      continue;
    }
    const Cells cells = ToCells(file, line.number, line.text, true, diagnostics);
    if (CellWidth(cells) > INK_CELLS) {
      int width = 0;
      for (const Cell& cell : cells) {
        width += cell.byte == BYTE_TAB ? TAB_CELLS : 1;
        if (width > INK_CELLS) {
          diagnostics.Error(AtLine(file, line.number, cell.column),
                            "a menu line holds at most 31 cells; this one is " +
                                std::to_string(CellWidth(cells)));
          break;
        }
      }
    }
    column->push_back({Bytes(cells), line.number});
  }
  if (left_header == 0 || right_header == 0) {
    diagnostics.Error(AtLine(file, 0), "needs a [left] and a [right] section");
    return menu;
  }
  for (Column* c : {&menu.left, &menu.right}) {
    while (!c->empty() && IsBlankLine(c->back().bytes)) c->pop_back();
    if (c->size() > COLUMN_LINES) {
      diagnostics.Error(
          AtLine(file, (*c)[COLUMN_LINES].source_line, 1),
          "a column holds 21 lines; this line is the " + std::to_string(COLUMN_LINES + 1) + "nd");
    }
  }

  // The left column: heading, blank lines around it, the items.
  for (int line = 0; line < FIRST_ITEM_LINE; ++line) {
    const bool heading = !is_main && line == HEADING_LINE;
    const int where = SourceLineOf(menu.left, line, left_header);
    if (heading && Blank(menu.left, line)) {
      diagnostics.Error(AtLine(file, where, 1),
                        "line 3 of the left column holds the menu's heading (lines count "
                        "from 0 after [left])");
    } else if (!heading && !Blank(menu.left, line)) {
      diagnostics.Error(AtLine(file, where, 1),
                        is_main ? "lines 0-6 of the main menu stay blank; its items start on "
                                  "line 7"
                                : "lines 0-2 and 4-6 of a menu stay blank; the heading is on "
                                  "line 3, the items start on line 7");
    }
  }
  for (size_t k = 0; k < screen.targets.size(); ++k) {
    const int line = FIRST_ITEM_LINE + static_cast<int>(k);
    const int where = SourceLineOf(menu.left, line, left_header);
    const bool opens = screen.targets[k] != NO_SCREEN;
    const std::string item =
        "item " + std::to_string(k + 1) + " (line " + std::to_string(line) + ")";
    if (opens && Blank(menu.left, line)) {
      diagnostics.Error(AtLine(file, where, 1),
                        item + " opens a screen, so its line needs a title");
    } else if (!opens && !Blank(menu.left, line)) {
      diagnostics.Error(AtLine(file, where, 1),
                        item + " opens nothing in the tree, so its line stays blank");
    }
  }

  // The right column.
  for (int line = 0; line < static_cast<int>(menu.right.size()); ++line) {
    if (Blank(menu.right, line)) continue;
    const int item = line - FIRST_ITEM_LINE;
    const bool on_item = item >= 0 && item < static_cast<int>(screen.targets.size()) &&
                         screen.targets[item] != NO_SCREEN;
    const Where where = AtLine(file, menu.right[line].source_line, 1);
    if (screen.right == RightColumn::Blank) {
      diagnostics.Error(where, "the right column of " + screen.id +
                                   " is blank in the tree (right column 'blank')");
      break;
    }
    if (!on_item) {
      diagnostics.Error(where, "line " + std::to_string(line) +
                                   " of the right column: remarks stand only on the lines of "
                                   "items that open a screen");
    }
  }
  return menu;
}

}  // namespace issuec
