#include "layout.h"

namespace issuec {

namespace {

struct Word {
  Cells cells;
  int source_line = 0;
};

bool BreaksWords(const Cell& cell) {
  return (cell.byte == BYTE_SPACE && !cell.no_break) || cell.byte == BYTE_TAB;
}

std::vector<Word> Words(const std::string& file, const Block& block, Diagnostics& diagnostics) {
  std::vector<Word> words;
  for (const BlockLine& line : block.lines) {
    Word word;
    word.source_line = line.number;
    auto finish = [&] {
      if (word.cells.empty()) return;
      const int width = CellWidth(word.cells);
      if (width > INK_CELLS) {
        diagnostics.Error(AtLine(file, line.number, word.cells.front().column),
                          "the word '" + ColumnToUtf8(Bytes(word.cells)) + "' is " +
                              std::to_string(width) + " cells long; a line holds 31");
        word.cells.resize(INK_CELLS);
      }
      words.push_back(word);
      word.cells.clear();
    };
    for (const Cell& cell : line.cells) {
      if (BreaksWords(cell)) {
        finish();
      } else {
        word.cells.push_back(cell);
      }
    }
    finish();
  }
  return words;
}

// Greedy: as many words as fit in 31 cells with one space between them.
std::vector<std::vector<Word>> Wrap(const std::vector<Word>& words) {
  std::vector<std::vector<Word>> lines;
  int width = 0;
  for (const Word& word : words) {
    const int w = static_cast<int>(word.cells.size());
    if (lines.empty() || width + 1 + w > INK_CELLS) {
      lines.push_back({word});
      width = w;
    } else {
      lines.back().push_back(word);
      width += 1 + w;
    }
  }
  return lines;
}

int NaturalWidth(const std::vector<Word>& line) {
  int width = static_cast<int>(line.size()) - 1;
  for (const Word& word : line) width += static_cast<int>(word.cells.size());
  return width;
}

// The words with one space between them and, in gap i, extra[i] filler bytes after it.
std::string Join(const std::vector<Word>& line, const std::vector<int>& extra) {
  std::string bytes;
  for (size_t i = 0; i < line.size(); ++i) {
    if (i > 0) {
      bytes += static_cast<char>(BYTE_SPACE);
      bytes.append(extra.empty() ? 0 : extra[i - 1], static_cast<char>(BYTE_FILLER));
    }
    bytes += Bytes(line[i].cells);
  }
  return bytes;
}

std::vector<LaidLine> LayOutParagraph(const std::vector<Word>& words) {
  std::vector<LaidLine> out;
  const std::vector<std::vector<Word>> lines = Wrap(words);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::vector<Word>& line = lines[n];
    const int gaps = static_cast<int>(line.size()) - 1;
    LaidLine laid;
    laid.source_line = line.front().source_line;
    if (n + 1 == lines.size() || gaps == 0) {
      laid.bytes = Join(line, {});
    } else {
      // Spread the missing cells over the gaps as evenly as whole cells allow.
      const int missing = INK_CELLS - NaturalWidth(line);
      std::vector<int> extra(gaps);
      for (int i = 0; i < gaps; ++i) extra[i] = (i + 1) * missing / gaps - i * missing / gaps;
      laid.bytes = Join(line, extra) + static_cast<char>(BYTE_SPACE);
    }
    out.push_back(laid);
  }
  return out;
}

std::vector<LaidLine> LayOutHeading(const std::vector<Word>& words) {
  std::vector<LaidLine> out;
  for (const std::vector<Word>& line : Wrap(words)) {
    LaidLine laid;
    laid.source_line = line.front().source_line;
    laid.bytes.assign((INK_CELLS - NaturalWidth(line)) / 2, static_cast<char>(BYTE_FILLER));
    laid.bytes += Join(line, {});
    out.push_back(laid);
  }
  return out;
}

}  // namespace

bool IsBlankLine(const std::string& bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte != BYTE_SPACE && byte != BYTE_FILLER && byte != BYTE_TAB) return false;
  }
  return true;
}

std::vector<LaidLine> LayOutBlock(const std::string& file, const Block& block,
                                  Diagnostics& diagnostics) {
  if (block.kind == BlockKind::Verbatim) {
    std::vector<LaidLine> out;
    for (const BlockLine& line : block.lines) {
      int width = 0;
      for (const Cell& cell : line.cells) {
        width += cell.byte == BYTE_TAB ? TAB_CELLS : 1;
        if (width > INK_CELLS) {
          diagnostics.Error(AtLine(file, line.number, cell.column),
                            "a verbatim line holds at most 31 cells (a tab counts 9); this one "
                            "is " +
                                std::to_string(CellWidth(line.cells)));
          break;
        }
      }
      out.push_back({Bytes(line.cells), line.number});
    }
    return out;
  }
  const std::vector<Word> words = Words(file, block, diagnostics);
  if (words.empty()) return {};
  return block.kind == BlockKind::Heading ? LayOutHeading(words) : LayOutParagraph(words);
}

std::vector<LaidLine> LayOutArticle(const ArticleSource& article, Diagnostics& diagnostics) {
  std::vector<LaidLine> stream;
  for (const Block& block : article.blocks) {
    std::vector<LaidLine> lines = LayOutBlock(article.path, block, diagnostics);
    if (lines.empty()) continue;
    if (!stream.empty()) stream.push_back({"", block.lines.front().number});
    stream.insert(stream.end(), lines.begin(), lines.end());
  }
  return stream;
}

std::vector<Column> CutColumns(const std::vector<LaidLine>& stream) {
  std::vector<Column> columns;
  for (const LaidLine& line : stream) {
    if (columns.empty() || columns.back().size() == COLUMN_LINES) {
      if (!columns.empty() && line.bytes.empty()) continue;
      columns.emplace_back();
    }
    columns.back().push_back(line);
  }
  return columns;
}

std::vector<Column> FitArticle(const ArticleSource& article, const std::vector<LaidLine>& stream,
                               int pages, Diagnostics& diagnostics) {
  std::vector<Column> columns = CutColumns(stream);
  int count = 0;
  for (const Column& column : columns) count += static_cast<int>(column.size());
  const int least = COLUMN_LINES * pages + 1;
  const int most = COLUMN_LINES * (pages + 1);
  auto lines = [](int n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); };
  const std::string range =
      " (" + std::to_string(pages) + (pages == 1 ? " page takes " : " pages take ") +
      std::to_string(least) + " to " + std::to_string(most) + " lines in " +
      std::to_string(pages + 1) + " columns; the text lays out to " + std::to_string(count) + ")";
  if (count > most) {
    // The first line past the last column: the column's own lines come after the full ones.
    const LaidLine& first_extra = columns[pages + 1].front();
    diagnostics.Error(AtLine(article.path, first_extra.source_line, 1),
                      "too long for its page count by " + lines(count - most) + range +
                          "; the text from here on falls past the last column");
  } else if (count < least) {
    diagnostics.Error(AtLine(article.path, article.last_line, 1),
                      "too short for its page count by " + lines(least - count) + range);
  }
  return columns;
}

std::string EncodeColumn(const Column& column) {
  size_t end = column.size();
  while (end > 0 && IsBlankLine(column[end - 1].bytes)) --end;
  std::string bytes;
  for (size_t i = 0; i < end; ++i) {
    if (i > 0) bytes += "\r\n";
    std::string line = column[i].bytes;
    bytes += line;
  }
  return bytes;
}

}  // namespace issuec
