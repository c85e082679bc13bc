// The article layout: wrapping, justification, headings, verbatim lines, columns.
#include "layout.h"

#include <gtest/gtest.h>

#include "mazovia.h"
#include "test_support.h"

namespace issuec {
namespace {

using test::Bytes;
using test::Filler;
using test::Lay;

int Cells(const std::string& bytes) {
  int cells = 0;
  for (char c : bytes) cells += c == '\t' ? 9 : 1;
  return cells;
}

std::string Title() { return "# T\n\n"; }

// The lines of the paragraph after the title and its empty line.
std::vector<std::string> Paragraph(const std::string& text, Diagnostics& diagnostics) {
  std::vector<std::string> lines = Bytes(Lay(Title() + text, diagnostics));
  lines.erase(lines.begin(), lines.begin() + 2);
  return lines;
}

TEST(Layout, GivenAParagraphWhenLaidOutThenWordsWrapGreedilyWithinThirtyOneCells) {
  Diagnostics diagnostics;
  const std::string text =
      "Pamięć obrazu karty VGA w trybie niełańcuchowym dzieli się na cztery płaszczyzny, a "
      "każda z nich ma własny bajt pod tym samym adresem segmentu A000h.";
  const std::vector<std::string> lines = Paragraph(text, diagnostics);
  ASSERT_TRUE(diagnostics.Ok());
  ASSERT_GE(lines.size(), 4u);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    // A justified line: 31 cells of words, spaces and filler, then a blank 32nd cell.
    EXPECT_EQ(lines[i].size(), 32u) << i;
    EXPECT_EQ(lines[i].back(), ' ') << i;
    // Greedy: the first word of the next line would not have fitted.
    std::string natural;
    for (char c : lines[i]) {
      if (c != '\xFF') natural += c;
    }
    while (natural.back() == ' ') natural.pop_back();
    const std::string next_word = lines[i + 1].substr(0, lines[i + 1].find(' '));
    EXPECT_GT(natural.size() + 1 + next_word.size(), 31u) << i;
  }
}

TEST(Layout, GivenALineShortOfFullWhenJustifiedThenFillerRunsFollowTheSpacesEvenly) {
  Diagnostics diagnostics;
  // 10 + 1 + 10 + 1 + 6 = 28 cells: three filler bytes over two gaps, one then two.
  const std::vector<std::string> lines =
      Paragraph("aaaaaaaaaa bbbbbbbbbb cccccc dddd", diagnostics);
  ASSERT_TRUE(diagnostics.Ok());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "aaaaaaaaaa " + Filler(1) + "bbbbbbbbbb " + Filler(2) + "cccccc ");
  EXPECT_EQ(lines[1], "dddd");
}

TEST(Layout, GivenTheLastLineOfAParagraphWhenLaidOutThenItIsLeftAsItIs) {
  Diagnostics diagnostics;
  const std::vector<std::string> lines =
      Paragraph("Pierwszy akapit ma dwa wiersze, bo jest dość długi.\n\nDrugi.", diagnostics);
  ASSERT_TRUE(diagnostics.Ok());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "bo jest do\x9E\x8D d\x92ugi.");  // no filler, no trailing space
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Drugi.");
}

TEST(Layout, GivenSourceLinesOfOneParagraphWhenLaidOutThenTheyAreJoinedWithSpaces) {
  Diagnostics diagnostics;
  const std::vector<std::string> lines = Paragraph("Ala\nma   kota.", diagnostics);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Ala ma kota.");
}

TEST(Layout, GivenAHeadingWhenLaidOutThenItIsCentredWithLeadingFiller) {
  Diagnostics diagnostics;
  const std::vector<std::string> lines = Bytes(Lay("# Abc", diagnostics));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], Filler(14) + "Abc");  // (31 - 3) / 2
}

TEST(Layout, GivenAHeadingLongerThanALineWhenLaidOutThenEachWrappedLineIsCentred) {
  Diagnostics diagnostics;
  const std::vector<std::string> lines =
      Bytes(Lay("# Od Spectrum do pecetów: domowe komputery w Polsce", diagnostics));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Od Spectrum do pecet\xA2w: domowe");  // 30 cells
  EXPECT_EQ(lines[1], Filler(6) + "komputery w Polsce");     // 18 cells
}

TEST(Layout, GivenVerbatimLinesWhenLaidOutThenTheyAreKeptWithSpacesAndTabs) {
  Diagnostics diagnostics;
  const std::vector<std::string> lines =
      Paragraph("  MOV AX,13h\n  INT 10h\t; tryb\n    RET", diagnostics);
  ASSERT_TRUE(diagnostics.Ok());
  EXPECT_EQ(lines, (std::vector<std::string>{"  MOV AX,13h", "  INT 10h\t; tryb", "    RET"}));
}

TEST(Layout, GivenAVerbatimLineWhenTabsCountNineCellsThenThirtyOneCellsStillFit) {
  Diagnostics diagnostics;
  // 2 + 9 + 9 + 11 = 31 cells.
  Paragraph("  \t\tabcdefghijk", diagnostics);
  EXPECT_TRUE(diagnostics.Ok());
  Paragraph("  \t\tabcdefghijkl", diagnostics);
  EXPECT_TRUE(diagnostics.Contains("test.txt:3:16: a verbatim line holds at most 31 cells"));
}

TEST(Layout, GivenBlocksWhenLaidOutThenExactlyOneEmptyLineStandsBetweenThem) {
  Diagnostics diagnostics;
  const std::vector<std::string> lines =
      Bytes(Lay("# A\nTekst zaraz po tytule.\n\n\n\n  listing\nI akapit.", diagnostics));
  ASSERT_TRUE(diagnostics.Ok());
  EXPECT_EQ(lines, (std::vector<std::string>{Filler(15) + "A", "", "Tekst zaraz po tytule.", "",
                                             "  listing", "", "I akapit."}));
}

TEST(Layout, GivenNoBreakSpacesWhenWrappingThenTheJoinedWordsStayOnOneLine) {
  Diagnostics diagnostics;
  // Without the no-break space "roku" would start the second line.
  const std::vector<std::string> lines =
      Paragraph("Xxxxxxxxxxxxxxxxxxxxxxx we 1995\u00A0roku, i dalej", diagnostics);
  ASSERT_TRUE(diagnostics.Ok());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(0, 10), "1995 roku,");
}

TEST(Layout, GivenTypographicCharactersWhenConvertedThenTheyBecomePlainForms) {
  Diagnostics diagnostics;
  const std::vector<std::string> lines =
      Paragraph("\u201EOna\u201D \u2013 rzek\u0142\u2026 \u2018tak\u2019 \u2014 x", diagnostics);
  ASSERT_TRUE(diagnostics.Ok());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "\"Ona\" - rzek\x92... 'tak' - x");
}

TEST(Layout, GivenPolishLettersWhenConvertedThenTheyTakeTheirMazoviaCodes) {
  Diagnostics diagnostics;
  const std::vector<std::string> lines = Paragraph("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ", diagnostics);
  ASSERT_TRUE(diagnostics.Ok());
  EXPECT_EQ(lines[0], "\x86\x8D\x91\x92\xA4\xA2\x9E\xA6\xA7 \x8F\x95\x90\x9C\xA5\xA3\x98\xA0\xA1");
}

std::vector<LaidLine> Lines(const std::vector<std::string>& bytes) {
  std::vector<LaidLine> lines;
  for (size_t i = 0; i < bytes.size(); ++i) lines.push_back({bytes[i], static_cast<int>(i) + 1});
  return lines;
}

TEST(Columns, GivenAnEmptyLineThatWouldOpenAColumnWhenCutThenItIsDropped) {
  std::vector<std::string> bytes(21, "x");
  bytes.push_back("");
  bytes.push_back("y");
  const std::vector<Column> columns = CutColumns(Lines(bytes));
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].size(), 21u);
  ASSERT_EQ(columns[1].size(), 1u);
  EXPECT_EQ(columns[1][0].bytes, "y");
}

TEST(Columns, GivenAnEmptyLineInsideAColumnWhenCutThenItStays) {
  std::vector<std::string> bytes(20, "x");
  bytes.push_back("");
  bytes.push_back("y");
  const std::vector<Column> columns = CutColumns(Lines(bytes));
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].back().bytes, "");
  EXPECT_EQ(columns[1][0].bytes, "y");
}

struct FitCase {
  int lines;
  int pages;
  const char* error;  // nullptr: fits
};

void PrintTo(const FitCase& c, std::ostream* out) {
  *out << c.lines << " lines for " << c.pages << " pages";
}

class FitArticleTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitArticleTest, GivenALineCountWhenFittedToPagesThenItFitsOrSaysByHowMuch) {
  const FitCase& c = GetParam();
  ArticleSource article;
  article.path = "A9.txt";
  article.last_line = 99;
  Diagnostics diagnostics;
  const std::vector<Column> columns =
      FitArticle(article, {LaidBlock{Lines(std::vector<std::string>(c.lines, "x")), 0, {}, 0}},
                 c.pages, diagnostics);
  if (c.error == nullptr) {
    EXPECT_TRUE(diagnostics.Ok()) << diagnostics.Errors().front();
    EXPECT_EQ(columns.size(), static_cast<size_t>(c.pages + 1));
    for (size_t i = 0; i + 1 < columns.size(); ++i) EXPECT_EQ(columns[i].size(), 21u);
  } else {
    ASSERT_EQ(diagnostics.Count(), 1u);
    EXPECT_TRUE(diagnostics.Contains(c.error)) << diagnostics.Errors().front();
  }
}

INSTANTIATE_TEST_SUITE_P(
    PageCounts, FitArticleTest,
    ::testing::Values(FitCase{22, 1, nullptr}, FitCase{42, 1, nullptr},
                      FitCase{21, 1, "A9.txt:99:1: too short for its page count by 1 line ("},
                      FitCase{43, 1, "A9.txt:43:1: too long for its page count by 1 line ("},
                      FitCase{316, 15, nullptr}, FitCase{336, 15, nullptr},
                      FitCase{300, 15, "too short for its page count by 16 lines"},
                      FitCase{350, 15, "A9.txt:337:1: too long for its page count by 14 lines"}));

TEST(Columns, GivenAColumnWhenEncodedThenLinesAreJoinedByCrLfWithoutTrailingEmptyLines) {
  const Column column = Lines({"ab", "", "c", "", ""});
  EXPECT_EQ(EncodeColumn(column), "ab\r\n\r\nc");
  EXPECT_EQ(EncodeColumn(Lines({"", ""})), "");
}

TEST(Layout, GivenAWordOfThirtyOneCellsWhenLaidOutThenItFillsALineAlone) {
  Diagnostics diagnostics;
  const std::string word(31, 'w');
  const std::vector<std::string> lines = Paragraph("a " + word + " b", diagnostics);
  ASSERT_TRUE(diagnostics.Ok());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", word, "b"}));
  EXPECT_EQ(Cells(lines[1]), 31);
}

// The text of laid lines without the filler, hyphens joined back into their words.
std::string Text(const std::vector<LaidLine>& lines) {
  std::string text;
  for (const LaidLine& line : lines) {
    std::string shown;
    for (char c : line.bytes) {
      if (c != '\xFF') shown += c;
    }
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    if (line.hyphenated) shown.pop_back();
    text += shown;
    if (!line.hyphenated && line.continues) text += ' ';
  }
  return text;
}

TEST(Layout, GivenAParagraphWhoseFirstFitCountNeedsALineFarShortOfFullThenBothCountsAreLaidOut) {
  // First fit gives three lines, the first only "najprawdopodobniej"; every line of three
  // starts with one much shorter than the longest it could be, which the cheap search leaves
  // out. Hyphens make it two lines; the three are still offered for fitting.
  Diagnostics diagnostics;
  const std::string text = "najprawdopodobniej w bezposrednio X1234567890123456789";
  const ArticleSource article = ParseArticle(test::Source(Title() + text), diagnostics);
  const std::vector<LaidBlock> blocks = LayOutArticle(article, test::Polish(), diagnostics);
  ASSERT_TRUE(diagnostics.Ok());
  ASSERT_EQ(blocks.size(), 2u);
  const LaidBlock& paragraph = blocks[1];
  EXPECT_EQ(paragraph.lines.size(), 2u);
  EXPECT_EQ(paragraph.other.size(), 3u);
  EXPECT_GT(paragraph.other_cost, 0);
  for (const std::vector<LaidLine>* lines : {&paragraph.lines, &paragraph.other}) {
    EXPECT_EQ(Text(*lines), text);
    for (const LaidLine& line : *lines) EXPECT_LE(Cells(line.bytes), 32) << line.bytes;
  }
}

}  // namespace
}  // namespace issuec
