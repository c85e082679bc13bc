#include "articles.h"

#include <string_view>
#include <utility>

namespace issuec {

ArticleSource ParseArticle(const SourceFile& source, Diagnostics& diagnostics) {
  ArticleSource article;
  article.path = source.path;
  bool in_block = false;  // the previous line belongs to the last block
  for (const SourceLine& raw : source.lines) {
    const std::u32string_view text = TrimEndView(raw.text);
    if (text.empty()) {
      in_block = false;
      continue;
    }
    article.last_line = raw.number;
    BlockKind kind = BlockKind::Paragraph;
    if (text.starts_with(U"# ")) {
      kind = BlockKind::Heading;
    } else if (text.starts_with(U"  ")) {
      kind = BlockKind::Verbatim;
    }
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
      article.blocks.emplace_back();
      article.blocks.back().kind = kind;
      article.blocks.back().lines.push_back(std::move(block_line));
    }
    in_block = true;
  }
  if (article.blocks.empty()) diagnostics.Error(AtLine(source.path, 0), "holds no text");
  return article;
}

}  // namespace issuec
