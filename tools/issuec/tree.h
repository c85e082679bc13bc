// The tree of screens (tree.txt): every menu and article, its pages, its first page record, the
// screen it goes back to and, for menus, the screen each item opens.
//
// One screen a line, fields separated by blanks, '#' starts a comment:
//   M1  menu     1  108  M0    remarks  A1 A2 A3 A4 A5 A6
//   A1  article  4  133  M1
// id, kind, pages, first record, back ("exit" for M0), and for menus the right column ("blank"
// or "remarks") and the items in order, "-" for an item that opens nothing.
#pragma once

#include <string>
#include <vector>

#include "diagnostics.h"
#include "source.h"

namespace issuec {

inline constexpr int MAX_ITEMS = 10;
inline constexpr int MAX_PAGES = 64;          // the page offset is formed from 8 bits
inline constexpr int MAX_ARTICLE_PAGES = 20;  // one lamp per page
inline constexpr int NO_SCREEN = -1;

enum class Kind { Menu, Article };
enum class RightColumn { Blank, Remarks };

struct Screen {
  std::string id;  // "M0", "A17"
  Kind kind = Kind::Menu;
  int number = 0;  // the N of MN or AN
  int pages = 0;
  int first_record = 0;
  int back = NO_SCREEN;  // screen index; NO_SCREEN for M0, whose way back is the exit
  RightColumn right = RightColumn::Blank;
  std::vector<int> targets;  // menus: screen index per item, NO_SCREEN for none
  int line = 0;              // where tree.txt defines it
};

struct Tree {
  std::string path;
  // Menus M0 ... first, then articles A1 ...: the order of the program's ScreenTable.
  std::vector<Screen> screens;
  int menu_count = 0;
  int page_count = 0;

  int Find(const std::string& id) const;  // index, or NO_SCREEN
};

// Parses and checks the tree: ids M0 ... and A1 ... without gaps, page counts, contiguous runs
// that fill the page table, every screen but M0 opened by exactly one item of one menu, `back`
// naming that menu, every screen reachable from M0.
Tree ParseTree(const SourceFile& source, Diagnostics& diagnostics);

}  // namespace issuec
