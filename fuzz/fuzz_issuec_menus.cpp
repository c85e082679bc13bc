// The issue compiler's menu parser (menus/MN.txt) against a tree entry that the first byte
// chooses: the main menu as the issue has it, or a submenu of 1-10 items with a blank or a
// remarks column, some items opening nothing.
#include <cstddef>
#include <cstdint>

#include "issuec_fuzz_support.h"
#include "menus.h"
#include "tree.h"

namespace {

issuec::Screen MenuEntry(uint8_t choice, bool& is_main) {
  issuec::Screen screen;
  screen.kind = issuec::Kind::Menu;
  screen.pages = 1;
  is_main = (choice & 0x80) != 0;
  if (is_main) {
    screen.id = "M0";
    screen.number = 0;
    screen.right = issuec::RightColumn::Blank;
    screen.targets = {1, issuec::NO_SCREEN, 2, issuec::NO_SCREEN, 3, issuec::NO_SCREEN, 4};
    return screen;
  }
  screen.id = "M1";
  screen.number = 1;
  screen.back = 0;
  screen.right = (choice & 0x40) != 0 ? issuec::RightColumn::Remarks : issuec::RightColumn::Blank;
  const int items = 1 + choice % issuec::MAX_ITEMS;
  for (int k = 0; k < items; ++k) {
    const bool opens = (choice & 0x20) == 0 || k % 2 == 0;
    screen.targets.push_back(opens ? 11 + k : issuec::NO_SCREEN);
  }
  return screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool is_main = false;
  const issuec::Screen screen = MenuEntry(data[0], is_main);
  const std::string path = "issue/menus/" + screen.id + ".txt";
  issuec::Diagnostics diagnostics;
  const issuec::SourceFile source = fuzz::Source(path, data + 1, size - 1, diagnostics);
  const issuec::MenuColumns columns = issuec::ParseMenu(source, screen, is_main, diagnostics);
  issuec::EncodeColumn(columns.left);
  issuec::EncodeColumn(columns.right);
  fuzz::CheckMessages(diagnostics, path, source.lines.size());
  return 0;
}
