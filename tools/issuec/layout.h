// Laying an article out into column lines: paragraphs broken into lines of at most 31 ink
// cells, justified to 32 cells with runs of the filler byte FFh right after the spaces between
// words (the 32nd cell a space), the last line of a paragraph left as it is, headings centred,
// verbatim lines kept. Blocks follow each other with one empty line between them; the stream is
// cut into columns of 21 lines, an empty line that would open a column being dropped.
//
// The Polish rules: a paragraph takes as many lines as first-fit wrapping gives it, or one fewer
// where hyphens make that look better, and within that count the breaks are chosen so that no
// gap between words grows to 4 cells where a word can be hyphenated instead (libhyphen's Polish
// patterns; a break at a word's own hyphen repeats the hyphen on the next line). A one-letter word
// (a i o u w z) never ends a line, a number stays with its unit ("64 KB"), and a heading never ends
// a column: it moves to the next one with the text under it.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "articles.h"
#include "diagnostics.h"
#include "hyphenation.h"

namespace issuec {

inline constexpr int INK_CELLS = 31;   // ink reaches the 31st cell at most
inline constexpr int LINE_CELLS = 32;  // a justified line, its 32nd cell blank
inline constexpr int COLUMN_LINES = 21;

struct LaidLine {
  std::string bytes;    // Mazovia, without CR LF
  int source_line = 0;  // where its first character comes from
  BlockKind kind = BlockKind::Paragraph;
  bool continues = false;   // the block goes on in the next line
  bool hyphenated = false;  // ends in a word broken by hyphenation
};
using Column = std::vector<LaidLine>;

// A block's lines with what they cost in looks (the layout's own measure: wide gaps and
// hyphens), and for a paragraph that hyphens let take one line more or fewer, that other
// layout with what it costs over the first.
struct LaidBlock {
  std::vector<LaidLine> lines;
  int64_t cost = 0;
  std::vector<LaidLine> other;
  int64_t other_cost = 0;
};

// The blocks that hold text, in order.
std::vector<LaidBlock> LayOutArticle(const ArticleSource& article, const Hyphenator& hyphenator,
                                     Diagnostics& diagnostics);

// The blocks' lines with one empty line between two blocks.
std::vector<LaidLine> Stream(const std::vector<LaidBlock>& blocks);

// Columns of 21 lines; an empty line that would be the first of a column is dropped, and a
// heading that would leave no line of the text below it in its column opens the next one
// (unless its stream index is in `loose`); `moved` gets the stream index of each heading moved.
std::vector<Column> CutColumns(const std::vector<LaidLine>& stream,
                               const std::set<size_t>& loose = {},
                               std::vector<size_t>* moved = nullptr);

// Cuts the stream into columns and checks that it fills exactly `pages` + 1 of them (a column a
// heading leaves early counts as full). A text too long or too short takes the other layouts of
// its paragraphs, the cheapest first, as far as they make it fit, then leaves headings at a
// column's foot; what is still too long or too short is reported with by how many lines. The
// blocks are taken (a caller done with them moves them in): the columns' lines move out of them.
std::vector<Column> FitArticle(const ArticleSource& article, std::vector<LaidBlock> blocks,
                               int pages, Diagnostics& diagnostics);

// A column as a column text: lines joined by CR LF, trailing empty lines left out, no '$'.
std::string EncodeColumn(const Column& column);

bool IsBlankLine(const std::string& bytes);

// The words the rules name, as Mazovia bytes of one word.
bool IsOneLetterWord(std::string_view word);
bool IsNumber(std::string_view word);
bool IsUnit(std::string_view word);

}  // namespace issuec
