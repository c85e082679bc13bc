#include "articles.h"

#include <string_view>
#include <utility>

namespace issuec {

namespace {

// The kind of block a line that holds text belongs to.
BlockKind KindOf(std::u32string_view text) {
  if (text.starts_with(U"# ")) return BlockKind::Heading;
  if (text.starts_with(U"  ")) return BlockKind::Verbatim;
  return BlockKind::Paragraph;
}

// The lines the block that starts at line `first` takes: a heading one, another block those of
// its kind up to a blank line or a line of another kind.
size_t BlockLength(const std::vector<SourceLine>& lines, size_t first, BlockKind kind) {
  if (kind == BlockKind::Heading) return 1;
  size_t end = first + 1;
  while (end < lines.size()) {
    const std::u32string_view text = TrimEndView(lines[end].text);
    if (text.empty() || KindOf(text) != kind) break;
    ++end;
  }
  return end - first;
}

}  // namespace

ArticleSource ParseArticle(const SourceFile& source, Diagnostics& diagnostics) {
  ArticleSource article;
  article.path = source.path;
  bool in_block = false;  // the previous line belongs to the last block
  for (size_t index = 0; index < source.lines.size(); ++index) {
    const SourceLine& raw = source.lines[index];
    const std::u32string_view text = TrimEndView(raw.text);
    if (text.empty()) {
      in_block = false;
      continue;
    }
    article.last_line = raw.number;
    const BlockKind kind = KindOf(text);
    BlockLine block_line;
    block_line.number = raw.number;
    block_line.cells =
        ToCells(source.path, raw.number, text, kind == BlockKind::Verbatim, diagnostics);
    if (kind == BlockKind::Heading) {
      block_line.cells.erase(block_line.cells.begin(), block_line.cells.begin() + 2);
    }
    const bool continues =
        in_block && kind != BlockKind::Heading && article.blocks.back().kind == kind;
    if (continues) {
      article.blocks.back().lines.push_back(std::move(block_line));
    } else {
      if (article.blocks.empty() && kind != BlockKind::Heading) {
        diagnostics.Error(AtLine(source.path, raw.number, 1),
                          "an article begins with its title: a line starting with '# '");
      }
      Block& block = article.blocks.emplace_back();
      block.kind = kind;
      // Sized once: a block of many lines would otherwise grow its table again and again.
      block.lines.reserve(BlockLength(source.lines, index, kind));
      block.lines.push_back(std::move(block_line));
    }
    in_block = true;
  }
  if (article.blocks.empty()) diagnostics.Error(AtLine(source.path, 0), "holds no text");
  return article;
}

}  // namespace issuec
