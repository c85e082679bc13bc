// An article's source (articles/AN.txt), read into blocks:
// - a line starting with "# " is a heading, centred; the first line is the article's title;
// - lines starting with two spaces are verbatim (listings, tables; tabs allowed), consecutive
//   ones forming one block;
// - other lines are paragraph text, a paragraph running to the next blank line; its source
//   lines are joined with spaces.
#pragma once

#include <string>
#include <vector>

#include "diagnostics.h"
#include "mazovia.h"
#include "source.h"

namespace issuec {

enum class BlockKind { Heading, Paragraph, Verbatim };

struct BlockLine {
  int number = 0;  // source line
  Cells cells;     // headings without their "# "; verbatim lines with their leading spaces
};

struct Block {
  BlockKind kind = BlockKind::Paragraph;
  std::vector<BlockLine> lines;
};

struct ArticleSource {
  std::string path;
  std::vector<Block> blocks;
  int last_line = 0;  // the last line that holds text
};

ArticleSource ParseArticle(const SourceFile& source, Diagnostics& diagnostics);

}  // namespace issuec
