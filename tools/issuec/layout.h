// Laying an article out into column lines: words wrapped to at most 31 ink cells, lines
// justified to 32 cells with runs of the filler byte FFh right after the spaces between words
// (the 32nd cell a space), the last line of a paragraph left as it is, headings centred,
// verbatim lines kept. Blocks follow each other with one empty line between them; the stream is
// cut into columns of 21 lines, an empty line that would open a column being dropped.
#pragma once

#include <string>
#include <vector>

#include "articles.h"
#include "diagnostics.h"

namespace issuec {

inline constexpr int INK_CELLS = 31;   // ink reaches the 31st cell at most
inline constexpr int LINE_CELLS = 32;  // a justified line, its 32nd cell blank
inline constexpr int COLUMN_LINES = 21;

struct LaidLine {
  std::string bytes;    // Mazovia, without CR LF
  int source_line = 0;  // where its first character comes from
};
using Column = std::vector<LaidLine>;

// The lines of one block.
std::vector<LaidLine> LayOutBlock(const std::string& file, const Block& block,
                                  Diagnostics& diagnostics);

// All blocks, one empty line between two blocks.
std::vector<LaidLine> LayOutArticle(const ArticleSource& article, Diagnostics& diagnostics);

// Columns of 21 lines; an empty line that would be the first of a column is dropped.
std::vector<Column> CutColumns(const std::vector<LaidLine>& stream);

// Cuts the stream and checks that it fills exactly `pages` + 1 columns; says by how many lines
// it is too long or too short.
std::vector<Column> FitArticle(const ArticleSource& article, const std::vector<LaidLine>& stream,
                               int pages, Diagnostics& diagnostics);

// A column as a column text: lines joined by CR LF, trailing empty lines left out, no '$'.
std::string EncodeColumn(const Column& column);

bool IsBlankLine(const std::string& bytes);

}  // namespace issuec
