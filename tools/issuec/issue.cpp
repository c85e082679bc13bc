#include "issue.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "articles.h"
#include "layout.h"
#include "menus.h"

namespace issuec {

namespace {

namespace fs = std::filesystem;

std::string Or(const std::string& path, const std::string& fallback) {
  return path.empty() ? fallback : path;
}

// Every .txt file of a folder must be a screen of the tree.
void CheckStrayFiles(const std::string& folder, const Tree& tree, Kind kind,
                     Diagnostics& diagnostics) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".txt") continue;
    const std::string id = entry.path().stem().string();
    const int screen = tree.Find(id);
    if (screen == NO_SCREEN || tree.screens[screen].kind != kind) {
      diagnostics.Error(
          AtLine(entry.path().string(), 0),
          "is not a" + std::string(kind == Kind::Menu ? " menu" : "n article") + " of tree.txt");
    }
  }
}

std::vector<std::string> ScreenColumns(const std::string& issue_dir, const Screen& screen,
                                       bool is_main, const Hyphenator& hyphenator,
                                       std::vector<std::vector<int>>& lines, std::string& file,
                                       Typesetting& typesetting, Diagnostics& diagnostics) {
  const bool menu = screen.kind == Kind::Menu;
  file = issue_dir + (menu ? "/menus/" : "/articles/") + screen.id + ".txt";
  SourceFile source;
  std::vector<Column> columns;
  if (!ReadSource(file, source, diagnostics)) return {};
  if (menu) {
    MenuColumns menu_columns = ParseMenu(source, screen, is_main, diagnostics);
    columns = {menu_columns.left, menu_columns.right};
  } else {
    const ArticleSource article = ParseArticle(source, diagnostics);
    columns = FitArticle(article, LayOutArticle(article, hyphenator, diagnostics), screen.pages,
                         diagnostics);
    CheckTypesetting(file, columns, typesetting, diagnostics);
    columns.resize(screen.pages + 1);
  }
  std::vector<std::string> texts;
  for (const Column& column : columns) {
    texts.push_back(EncodeColumn(column));
    std::vector<int> numbers;
    for (const LaidLine& line : column) numbers.push_back(line.source_line);
    lines.push_back(numbers);
  }
  return texts;
}

}  // namespace

bool CompileIssue(const IssuePaths& given, Issue& issue, Diagnostics& diagnostics) {
  const size_t errors_before = diagnostics.Count();
  const std::string& dir = given.issue;
  SourceFile source;
  if (ReadSource(Or(given.font, dir + "/font.txt"), source, diagnostics)) {
    issue.font = ParseFont(source, diagnostics);
  }
  if (ReadSource(Or(given.palette, dir + "/palette.txt"), source, diagnostics)) {
    issue.palette = ParsePalette(source, diagnostics);
  }
  std::vector<uint8_t> strip;
  if (ReadSource(Or(given.lamp, dir + "/lamp.txt"), source, diagnostics)) {
    strip = ParseLamp(source, diagnostics);
  }
  issue.frame = BuildFrame(strip);
  issue.pictures = ReadPictures(Or(given.pictures, dir + "/pictures"), issue.palette, diagnostics);
  if (!ReadSource(dir + "/tree.txt", source, diagnostics)) return false;
  const size_t tree_errors = diagnostics.Count();
  issue.tree = ParseTree(source, diagnostics);
  if (diagnostics.Count() != tree_errors || issue.tree.screens.empty()) return false;
  const Tree& tree = issue.tree;
  CheckStrayFiles(dir + "/menus", tree, Kind::Menu, diagnostics);
  CheckStrayFiles(dir + "/articles", tree, Kind::Article, diagnostics);
  const std::unique_ptr<Hyphenator> hyphenator =
      Hyphenator::Load(Or(given.hyphenation, DefaultHyphenationPath()), diagnostics);
  if (!hyphenator) return false;

  // Each screen's texts back to back in one block, so a page's two texts are consecutive.
  issue.screen_texts.resize(tree.screens.size());
  issue.blocks.emplace_back();
  for (size_t s = 0; s < tree.screens.size(); ++s) {
    std::vector<std::vector<int>> lines;
    std::string file;
    const std::vector<std::string> texts = ScreenColumns(
        dir, tree.screens[s], s == 0, *hyphenator, lines, file, issue.typesetting, diagnostics);
    size_t size = 0;
    for (const std::string& text : texts) size += text.size() + 1;
    if (size > MAX_BLOCK_BYTES) {
      diagnostics.Error(AtLine(file, 0), "its texts take " + std::to_string(size) +
                                             " bytes, more than one text block holds");
      continue;
    }
    // First fit: the first block with room for all of the screen's texts.
    size_t block = 0;
    while (block < issue.blocks.size() && issue.blocks[block].size() + size > MAX_BLOCK_BYTES) {
      ++block;
    }
    if (block == issue.blocks.size()) issue.blocks.emplace_back();
    for (size_t i = 0; i < texts.size(); ++i) {
      Text text;
      text.bytes = texts[i];
      text.screen = static_cast<int>(s);
      text.index = static_cast<int>(i);
      text.file = file;
      text.source_lines = lines[i];
      text.block = static_cast<int>(block);
      text.offset = static_cast<uint32_t>(issue.blocks[block].size());
      issue.blocks[block] += text.bytes + '$';
      issue.screen_texts[s].push_back(static_cast<int>(issue.texts.size()));
      issue.texts.push_back(text);
    }
  }
  if (diagnostics.Count() != errors_before) return false;

  issue.pages.assign(tree.page_count, Page{});
  for (size_t s = 0; s < tree.screens.size(); ++s) {
    const Screen& screen = tree.screens[s];
    const std::vector<int>& texts = issue.screen_texts[s];
    for (int p = 0; p < screen.pages; ++p) {
      issue.pages[screen.first_record + p] = Page{texts[p], texts[p + 1]};
    }
  }
  CheckStoredContent(issue, diagnostics);
  return diagnostics.Count() == errors_before;
}

std::string Summary(const Issue& issue) {
  std::string blocks;
  for (const std::string& block : issue.blocks) {
    blocks += (blocks.empty() ? "" : " + ") + std::to_string(block.size());
  }
  return std::to_string(issue.tree.screens.size()) + " screens, " +
         std::to_string(issue.pages.size()) + " pages, " + std::to_string(issue.texts.size()) +
         " texts, " + std::to_string(issue.blocks.size()) +
         (issue.blocks.size() == 1 ? " block of " : " blocks of ") + blocks + " bytes, " +
         std::to_string(issue.font.InkGlyphCount()) + " glyphs with ink; " +
         Describe(issue.typesetting);
}

}  // namespace issuec
