#include "tree.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace issuec {

namespace {

struct Token {
  std::string text;
  int column = 0;
};

std::vector<Token> Tokens(const std::u32string& line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == U'#') break;
    if (line[i] == U' ' || line[i] == U'\t') {
      ++i;
      continue;
    }
    Token token;
    token.column = static_cast<int>(i) + 1;
    std::u32string text;
    while (i < line.size() && line[i] != U' ' && line[i] != U'\t' && line[i] != U'#') {
      text.push_back(line[i++]);
    }
    token.text = ToUtf8(text);
    tokens.push_back(token);
  }
  return tokens;
}

bool ParseNumber(const std::string& text, int& value) {
  if (text.empty() || text.size() > 6) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

// "M12" -> 'M', 12. The number is written without leading zeros.
bool ParseId(const std::string& text, char& letter, int& number) {
  if (text.size() < 2 || (text[0] != 'M' && text[0] != 'A')) return false;
  if (text[1] == '0' && text.size() > 2) return false;
  letter = text[0];
  return ParseNumber(text.substr(1), number);
}

struct Pending {
  Screen screen;
  std::vector<Token> targets;
  Token back;
};

}  // namespace

int Tree::Find(const std::string& id) const {
  for (size_t i = 0; i < screens.size(); ++i) {
    if (screens[i].id == id) return static_cast<int>(i);
  }
  return NO_SCREEN;
}

Tree ParseTree(const SourceFile& source, Diagnostics& diagnostics) {
  const std::string& file = source.path;
  Tree tree;
  tree.path = file;
  std::vector<Pending> menus;
  std::vector<Pending> articles;
  std::map<std::string, int> seen;

  for (const SourceLine& line : source.lines) {
    const std::vector<Token> tokens = Tokens(line.text);
    if (tokens.empty()) continue;
    auto error = [&](const Token& token, const std::string& what) {
      diagnostics.Error(AtLine(file, line.number, token.column), what);
    };
    Pending pending;
    Screen& screen = pending.screen;
    screen.line = line.number;
    char letter = 0;
    if (!ParseId(tokens[0].text, letter, screen.number) || (letter == 'A' && screen.number == 0)) {
      error(tokens[0], "'" + tokens[0].text + "' is not a screen id (M0, M1, ... or A1, A2, ...)");
      continue;
    }
    screen.id = tokens[0].text;
    if (seen.count(screen.id) != 0) {
      error(tokens[0], screen.id + " is defined twice (first on line " +
                           std::to_string(seen[screen.id]) + ")");
      continue;
    }
    seen[screen.id] = line.number;
    if (tokens.size() < 2 || (tokens[1].text != "menu" && tokens[1].text != "article")) {
      error(tokens.size() < 2 ? tokens[0] : tokens[1], "the kind must be 'menu' or 'article'");
      continue;
    }
    screen.kind = tokens[1].text == "menu" ? Kind::Menu : Kind::Article;
    if ((screen.kind == Kind::Menu) != (letter == 'M')) {
      error(tokens[1], screen.id + " is named as a" +
                           (letter == 'M' ? std::string(" menu") : std::string("n article")) +
                           " but its kind is '" + tokens[1].text + "'");
      continue;
    }
    const size_t fixed = screen.kind == Kind::Menu ? 6 : 5;
    if (tokens.size() < fixed || (screen.kind == Kind::Article && tokens.size() > fixed)) {
      error(tokens[0], screen.kind == Kind::Menu
                           ? "a menu needs: id menu pages first back right items..."
                           : "an article needs exactly: id article pages first back");
      continue;
    }
    if (!ParseNumber(tokens[2].text, screen.pages) || screen.pages < 1 ||
        screen.pages > MAX_PAGES) {
      error(tokens[2], "the page count must be a number from 1 to 64");
      continue;
    }
    if (screen.kind == Kind::Menu && screen.pages != 1) {
      error(tokens[2], "a menu has exactly one page");
    }
    if (screen.kind == Kind::Article && screen.pages > MAX_ARTICLE_PAGES) {
      error(tokens[2], "an article has at most 20 pages (one lamp each)");
    }
    if (!ParseNumber(tokens[3].text, screen.first_record)) {
      error(tokens[3], "the first record must be a number");
      continue;
    }
    pending.back = tokens[4];
    if (screen.kind == Kind::Menu) {
      if (tokens[5].text != "blank" && tokens[5].text != "remarks") {
        error(tokens[5], "the right column must be 'blank' or 'remarks'");
      }
      screen.right = tokens[5].text == "remarks" ? RightColumn::Remarks : RightColumn::Blank;
      pending.targets.assign(tokens.begin() + 6, tokens.end());
      if (pending.targets.empty()) {
        error(tokens[5], "a menu needs at least one item");
      } else if (pending.targets.size() > MAX_ITEMS) {
        error(pending.targets[MAX_ITEMS], "a menu has at most 10 items");
        pending.targets.resize(MAX_ITEMS);
      }
    }
    (screen.kind == Kind::Menu ? menus : articles).push_back(pending);
  }

  // Menus M0 ... then articles A1 ..., each numbered without gaps.
  auto by_number = [](const Pending& a, const Pending& b) {
    return a.screen.number < b.screen.number;
  };
  std::sort(menus.begin(), menus.end(), by_number);
  std::sort(articles.begin(), articles.end(), by_number);
  for (size_t i = 0; i < menus.size(); ++i) {
    if (menus[i].screen.number != static_cast<int>(i)) {
      diagnostics.Error(AtLine(file, 0), "menu M" + std::to_string(i) + " is missing");
      return tree;
    }
  }
  for (size_t i = 0; i < articles.size(); ++i) {
    if (articles[i].screen.number != static_cast<int>(i) + 1) {
      diagnostics.Error(AtLine(file, 0), "article A" + std::to_string(i + 1) + " is missing");
      return tree;
    }
  }
  if (menus.empty()) {
    diagnostics.Error(AtLine(file, 0), "the main menu M0 is missing");
    return tree;
  }
  std::vector<Pending> all = menus;
  all.insert(all.end(), articles.begin(), articles.end());
  for (const Pending& pending : all) tree.screens.push_back(pending.screen);
  tree.menu_count = static_cast<int>(menus.size());

  // Targets and back links.
  std::vector<int> parent(all.size(), NO_SCREEN);
  for (size_t s = 0; s < all.size(); ++s) {
    Screen& screen = tree.screens[s];
    for (const Token& token : all[s].targets) {
      int target = NO_SCREEN;
      if (token.text != "-") {
        target = tree.Find(token.text);
        if (target == NO_SCREEN) {
          diagnostics.Error(AtLine(file, screen.line, token.column),
                            "'" + token.text + "' is not a screen of this tree");
        } else if (target == 0) {
          diagnostics.Error(AtLine(file, screen.line, token.column),
                            "no item can open the main menu M0");
          target = NO_SCREEN;
        } else if (parent[target] != NO_SCREEN) {
          diagnostics.Error(AtLine(file, screen.line, token.column),
                            token.text + " is already opened by " +
                                tree.screens[parent[target]].id +
                                "; every screen has exactly one parent");
          target = NO_SCREEN;
        } else {
          parent[target] = static_cast<int>(s);
        }
      }
      screen.targets.push_back(target);
    }
  }
  for (size_t s = 0; s < all.size(); ++s) {
    Screen& screen = tree.screens[s];
    const Token& back = all[s].back;
    const Where where = AtLine(file, screen.line, back.column);
    if (s == 0) {
      if (back.text != "exit") diagnostics.Error(where, "the back of M0 must be 'exit'");
      continue;
    }
    if (parent[s] == NO_SCREEN) {
      diagnostics.Error(AtLine(file, screen.line, 1),
                        screen.id + " is opened by no item of any menu");
      continue;
    }
    screen.back = tree.Find(back.text);
    if (screen.back != parent[s]) {
      diagnostics.Error(where, "the back of " + screen.id + " must be " +
                                   tree.screens[parent[s]].id + ", the menu that opens it");
      screen.back = parent[s];
    }
  }

  // Reachability from M0: with one parent each, only a loop of menus can cut a screen off.
  std::vector<bool> reached(all.size(), false);
  std::vector<int> stack = {0};
  reached[0] = true;
  while (!stack.empty()) {
    const int s = stack.back();
    stack.pop_back();
    for (int target : tree.screens[s].targets) {
      if (target != NO_SCREEN && !reached[target]) {
        reached[target] = true;
        stack.push_back(target);
      }
    }
  }
  for (size_t s = 0; s < all.size(); ++s) {
    if (!reached[s] && parent[s] != NO_SCREEN) {
      diagnostics.Error(AtLine(file, tree.screens[s].line, 1),
                        tree.screens[s].id +
                            " cannot be reached from M0 (its menus open each "
                            "other in a loop)");
    }
  }

  // The runs of page records: contiguous, not overlapping, filling the table.
  for (const Screen& screen : tree.screens) tree.page_count += screen.pages;
  std::vector<int> owner(tree.page_count, NO_SCREEN);
  for (size_t s = 0; s < all.size(); ++s) {
    const Screen& screen = tree.screens[s];
    const int first = screen.first_record;
    if (first + screen.pages > tree.page_count) {
      diagnostics.Error(AtLine(file, screen.line, 0),
                        screen.id + ": records " + std::to_string(first) + " to " +
                            std::to_string(first + screen.pages - 1) +
                            " lie past the end of the page table (" +
                            std::to_string(tree.page_count) + " records)");
      continue;
    }
    for (int r = first; r < first + screen.pages; ++r) {
      if (owner[r] != NO_SCREEN) {
        diagnostics.Error(AtLine(file, screen.line, 0),
                          screen.id + ": record " + std::to_string(r) +
                              " is already in the run of " + tree.screens[owner[r]].id);
        break;
      }
      owner[r] = static_cast<int>(s);
    }
  }
  return tree;
}

}  // namespace issuec
