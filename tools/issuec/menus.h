// A menu's source (menus/MN.txt): a line "[left]", the left column's lines exactly as shown,
// line 0 first, then "[right]" and the right column's lines. Up to 21 lines a column, each at
// most 31 cells (a tab counts 9); trailing blank lines do not count.
//
// Item k stands on line 6 + k: a line with text for an item that opens a screen, a blank line
// for one that opens nothing. Every menu but M0 has its heading on line 3 with lines 0-2 and
// 4-6 blank; M0 has no heading (lines 0-6 blank). A right column marked "blank" in the tree is
// empty; one marked "remarks" carries text only on the lines of items that open a screen.
#pragma once

#include "diagnostics.h"
#include "layout.h"
#include "source.h"
#include "tree.h"

namespace issuec {

inline constexpr int FIRST_ITEM_LINE = 7;
inline constexpr int HEADING_LINE = 3;

struct MenuColumns {
  Column left;
  Column right;
};

MenuColumns ParseMenu(const SourceFile& source, const Screen& screen, bool is_main,
                      Diagnostics& diagnostics);

}  // namespace issuec
