// The Polish typesetting rules of the article layout, each on a small paragraph or stream that
// breaks the rule without it, and the figures the summary reads back from the columns.
#include "typesetting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout.h"
#include "mazovia.h"
#include "test_support.h"

namespace issuec {
namespace {

using test::Lay;

// The paragraph's lines after the title and its empty line, as UTF-8 with the filler dropped.
std::vector<std::string> Shown(const std::string& paragraph) {
  Diagnostics diagnostics;
  const std::vector<LaidLine> laid = Lay("# T\n\n" + paragraph, diagnostics);
  EXPECT_TRUE(diagnostics.Ok());
  std::vector<std::string> lines;
  for (size_t i = 2; i < laid.size(); ++i) lines.push_back(ColumnToUtf8(laid[i].bytes));
  return lines;
}

TEST(Hyphenation, GivenALineThatWouldKeepAGapOfEightCellsWhenLaidOutThenTheNextWordIsHyphenated) {
  // Unbroken, "Zainstalowaliśmy wczoraj" takes 24 of 31 cells: a gap of 8.
  EXPECT_EQ(
      Shown("Zainstalowaliśmy wczoraj program w katalogu głównym."),
      (std::vector<std::string>{"Zainstalowaliśmy wczoraj pro- ", "gram w katalogu głównym."}));
}

TEST(Hyphenation, GivenAParagraphThatJustifiesWithSmallGapsWhenLaidOutThenNoWordIsHyphenated) {
  for (const std::string& line :
       Shown("Pamięć obrazu karty VGA dzieli się na płaszczyzny, a każda ma własny bajt.")) {
    EXPECT_NE(line.substr(line.size() - 2), "- ") << line;
  }
}

TEST(Hyphenation, GivenACompoundBrokenAtItsHyphenWhenLaidOutThenTheNextLineRepeatsTheHyphen) {
  EXPECT_EQ(Shown("Xxxxxxxxxxxxxxxxxxxxxx biało-czerwona flaga."),
            (std::vector<std::string>{"Xxxxxxxxxxxxxxxxxxxxxx biało- ", "-czerwona flaga."}));
}

TEST(Hyphenation, GivenWordsTheRulesLeaveWholeWhenLaidOutThenTheyAreNotBroken) {
  // Capitals inside (names, acronyms), digits and file names are never hyphenated.
  for (const char* word : {"CompuServe", "MEMMAKER", "486DX2", "CONFIG.SYS"}) {
    const std::vector<std::string> lines =
        Shown(std::string("Xxxxxxxxxxxxxxxxxxxxxxxxx ") + word + " dalej.");
    ASSERT_EQ(lines.size(), 2u) << word;
    EXPECT_EQ(lines[1], std::string(word) + " dalej.");
  }
}

TEST(Hyphenation, GivenTheLibraryWhenAskedThenItGivesPolishBreakPoints) {
  const Hyphenator& polish = test::Polish();
  EXPECT_EQ(polish.Points("pierwszego"), (std::vector<int>{5, 8}));    // pierw-sze-go
  EXPECT_EQ(polish.Points("komputery"), (std::vector<int>{3, 5, 7}));  // kom-pu-te-ry
  EXPECT_EQ(polish.Points("ok"), std::vector<int>{});
  // Mazovia capitals and Polish letters: "Łódź" has no break, "łączy" breaks as łą-czy.
  EXPECT_EQ(polish.Points("\x9C\xA2"
                          "d\xA6"),
            std::vector<int>{});
  EXPECT_EQ(polish.Points("\x92\x86"
                          "czy"),
            (std::vector<int>{2}));
}

TEST(Hyphenation, GivenMoreWordsThanItRemembersThenItsAnswersStayTheSame) {
  Diagnostics diagnostics;
  const std::unique_ptr<Hyphenator> polish =
      Hyphenator::Load(DefaultHyphenationPath(), diagnostics);
  ASSERT_NE(polish, nullptr);
  const std::vector<int> first = polish->Points("pierwszego");
  // 40,000 words of five letters, each new, past what the memo holds.
  std::string word = "kaaaa";
  for (int i = 0; i < 40000; ++i) {
    for (int at = 4, n = i; at > 0; --at, n /= 20) word[at] = static_cast<char>('a' + n % 20);
    polish->Points(word);
  }
  EXPECT_EQ(polish->Points("pierwszego"), first);
  EXPECT_EQ(polish->Points("komputery"), (std::vector<int>{3, 5, 7}));
}

TEST(Hyphenation, GivenAMissingPatternFileWhenLoadedThenTheFileIsNamed) {
  Diagnostics diagnostics;
  EXPECT_EQ(Hyphenator::Load("/nonexistent/hyph_pl_PL.dic", diagnostics), nullptr);
  EXPECT_TRUE(diagnostics.Contains("/nonexistent/hyph_pl_PL.dic: cannot be read as hyphenation"));
}

class OneLetterWordTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OneLetterWordTest, GivenAOneLetterWordThatWouldEndALineWhenLaidOutThenItStartsTheNext) {
  // 27 cells, a space and the letter would fit 31; the word after it would not.
  const std::string word = GetParam();
  const std::vector<std::string> lines =
      Shown("Xxxxxxxxxxxxxxxxxxxxxxxxxxx " + word + " domu i dalej.");
  ASSERT_EQ(lines.size(), 2u) << word;
  EXPECT_EQ(lines[0], "Xxxxxxxxxxxxxxxxxxxxxxxxxxx");
  EXPECT_EQ(lines[1], word + " domu i dalej.");
}

INSTANTIATE_TEST_SUITE_P(Letters, OneLetterWordTest,
                         ::testing::Values("a", "i", "o", "u", "w", "z", "A", "I", "O", "U", "W",
                                           "Z", "(w"));

TEST(OneLetterWords, GivenARunOfOneLetterWordsWhenLaidOutThenTheyAllGoWithTheWordTheyLeadTo) {
  EXPECT_EQ(Shown("Xxxxxxxxxxxxxxxxxxxxxxxxx i w domu."),
            (std::vector<std::string>{"Xxxxxxxxxxxxxxxxxxxxxxxxx", "i w domu."}));
}

TEST(OneLetterWords, GivenWordsOfOneLetterTheRuleDoesNotNameWhenCheckedThenTheyAreFree) {
  for (const char* word : {"a", "W", "(z", "\"i"}) EXPECT_TRUE(IsOneLetterWord(word)) << word;
  for (const char* word : {"b", "x", "w.", "we", "5", ""}) EXPECT_FALSE(IsOneLetterWord(word));
}

class UnitTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnitTest, GivenANumberWhoseUnitWouldStartTheNextLineWhenLaidOutThenTheyStayTogether) {
  // 26 cells and "640" fit 30 of 31; the unit would not.
  const std::string unit = GetParam();
  const std::vector<std::string> lines =
      Shown("Xxxxxxxxxxxxxxxxxxxxxxxxxx 640 " + unit + " dalej.");
  ASSERT_EQ(lines.size(), 2u) << unit;
  EXPECT_EQ(lines[1], "640 " + unit + " dalej.");
}

INSTANTIATE_TEST_SUITE_P(Units, UnitTest,
                         ::testing::Values("KB", "MHz", "bajtów", "zł,", "ms.", "%", "cali"));

TEST(Units, GivenWordsWhenCheckedThenNumbersAndUnitsAreTold) {
  for (const char* word : {"64", "1,44", "3.5", "16-32", "(640"}) EXPECT_TRUE(IsNumber(word));
  for (const char* word : {"64.", "A000h", "386DX", "-", "x2"}) EXPECT_FALSE(IsNumber(word));
  for (const char* word : {"KB", "MB,", "MHz).", "r.", "kHz"}) EXPECT_TRUE(IsUnit(word));
  for (const char* word : {"kolorów", "KBX", "roku", ""}) EXPECT_FALSE(IsUnit(word));
}

LaidLine Text(const std::string& bytes, int source_line = 1) {
  return {bytes, source_line, BlockKind::Paragraph, false, false};
}
LaidLine Heading(const std::string& bytes, int source_line = 1) {
  return {bytes, source_line, BlockKind::Heading, false, false};
}

// `before` lines of text, an empty line, a heading, an empty line and `after` lines of text.
std::vector<LaidLine> HeadingAfter(int before, int after) {
  std::vector<LaidLine> stream(before, Text("x"));
  stream.push_back(Text(""));
  stream.push_back(Heading("Nag\x92\xA2wek", 50));
  stream.push_back(Text(""));
  for (int i = 0; i < after; ++i) stream.push_back(Text("y"));
  return stream;
}

TEST(Headings, GivenAHeadingThatWouldEndAColumnWhenCutThenItOpensTheNextWithItsText) {
  // The heading on line 20 would have only the empty line below it in its column.
  const std::vector<Column> columns = CutColumns(HeadingAfter(18, 5));
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].size(), 19u);  // the text and the empty line after it
  EXPECT_EQ(columns[1][0].kind, BlockKind::Heading);
  EXPECT_EQ(columns[1][1].bytes, "");
  EXPECT_EQ(columns[1][2].bytes, "y");
}

TEST(Headings, GivenAHeadingWithALineOfItsTextBelowItWhenCutThenItStays) {
  const std::vector<Column> columns = CutColumns(HeadingAfter(17, 5));
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0][18].kind, BlockKind::Heading);
  EXPECT_EQ(columns[0][20].bytes, "y");
}

TEST(Headings, GivenAMovedHeadingThatWouldMakeTheArticleTooLongWhenFittedThenItStaysAndIsCounted) {
  // 18 + 1 + 1 + 1 + 21 = 42 lines fit one page; moving the heading would take 44.
  const std::vector<LaidLine> stream = HeadingAfter(18, 21);
  ArticleSource article;
  article.path = "A9.txt";
  Diagnostics diagnostics;
  const std::vector<Column> columns =
      FitArticle(article, {LaidBlock{stream, 0, {}, 0}}, 1, diagnostics);
  EXPECT_TRUE(diagnostics.Ok());
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0][19].kind, BlockKind::Heading);
  Typesetting typesetting;
  CheckTypesetting("A9.txt", columns, typesetting, diagnostics);
  EXPECT_EQ(typesetting.headings_at_foot, 1);
  ASSERT_EQ(diagnostics.Warnings().size(), 1u);
  EXPECT_EQ(diagnostics.Warnings()[0].rfind("A9.txt:50: warning: a heading ends column 1", 0), 0u)
      << diagnostics.Warnings()[0];
}

TEST(Fitting, GivenATextALineTooLongWhenFittedThenTheCheapestParagraphTakesALineFewer) {
  ArticleSource article;
  article.path = "A9.txt";
  auto block = [](int lines, int other_lines, int64_t cost, const char* text) {
    return LaidBlock{std::vector<LaidLine>(lines, Text(text)), 0,
                     std::vector<LaidLine>(other_lines, Text(text)), cost};
  };
  // 20 + 1 + 22 = 43 lines: one too many for a page.
  const std::vector<LaidBlock> blocks = {block(20, 19, 9, "a"), block(22, 21, 3, "b")};
  Diagnostics diagnostics;
  const std::vector<Column> columns = FitArticle(article, blocks, 1, diagnostics);
  EXPECT_TRUE(diagnostics.Ok()) << diagnostics.Errors().front();
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0][19].bytes, "a");  // the dearer paragraph keeps its 20 lines
  EXPECT_EQ(columns[1].size(), 21u);
}

TEST(Fitting, GivenAnArticleOfTheIssueWhenLaidOutThenItTakesALineFewerToKeepItsPages) {
  // A33 fills its 8 columns to the last line as written; the one-letter words and headings it
  // carries take one line more, which a paragraph's hyphens give back.
  SourceFile source;
  Diagnostics diagnostics;
  ASSERT_TRUE(ReadSource(test::IssueFile("articles/A33.txt"), source, diagnostics));
  const ArticleSource article = ParseArticle(source, diagnostics);
  FitArticle(article, LayOutArticle(article, test::Polish(), diagnostics), 7, diagnostics);
  EXPECT_TRUE(diagnostics.Ok()) << diagnostics.Errors().front();
}

TEST(Summary, GivenColumnsWhenCheckedThenGapsAndBreachesAreCountedFromTheirBytes) {
  const std::string filler4 = std::string(3, '\xFF');
  Column column = {
      // 31 cells: "aaaa" then a gap of 4, the rest ordinary gaps.
      Text("aaaa " + filler4 + "bbbbbbbbbb cccccccccccc "),
      Text("dd ee ff gg hh ii jj kk ll mm w "),  // a one-letter word at the end
      Text("ostatni"),
  };
  column[0].continues = column[1].continues = true;
  column[0].hyphenated = true;
  Typesetting typesetting;
  Diagnostics diagnostics;
  CheckTypesetting("A9.txt", {column}, typesetting, diagnostics);
  EXPECT_EQ(typesetting.justified_lines, 2);
  EXPECT_EQ(typesetting.hyphenated_lines, 1);
  EXPECT_EQ(typesetting.widest_gap, 4);
  EXPECT_EQ(typesetting.wide_gap_lines, 1);
  EXPECT_EQ(typesetting.one_letter_ends, 1);
  EXPECT_EQ(Describe(typesetting),
            "2 justified lines, 1 hyphenated, widest gap 4 cells, 1 line with a gap of 4 or more, "
            "1 one-letter word at a line's end, 0 numbers parted from their units, 0 headings at "
            "a column's foot");
}

}  // namespace
}  // namespace issuec
