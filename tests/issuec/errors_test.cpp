// Every kind of error in the text sources, each on a small fixture, named by file, line and
// column.
#include <gtest/gtest.h>

#include "articles.h"
#include "frame.h"
#include "layout.h"
#include "menus.h"
#include "test_support.h"
#include "tree.h"

namespace issuec {
namespace {

using test::Fixture;

struct ErrorCase {
  const char* fixture;
  const char* expected;  // the message after the fixture's path
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.fixture; }

Diagnostics CompileFixture(const std::string& fixture) {
  Diagnostics diagnostics;
  SourceFile source;
  EXPECT_TRUE(ReadSource(Fixture("errors/" + fixture), source, diagnostics));
  if (fixture.rfind("article_", 0) == 0) {
    const ArticleSource article = ParseArticle(source, diagnostics);
    LayOutArticle(article, test::Polish(), diagnostics);
  } else if (fixture.rfind("menu_", 0) == 0) {
    // A submenu M5 whose items open screens 11, 12, ... or nothing.
    Screen screen;
    screen.id = "M5";
    screen.right = RightColumn::Remarks;
    screen.targets = {11, 12};
    if (fixture == "menu_heading_missing.txt" || fixture == "menu_no_right.txt") {
      screen.targets = {11};
    }
    if (fixture == "menu_item_blank.txt") screen.targets = {11, 12, 13};
    if (fixture == "menu_dead_item_has_text.txt") screen.targets = {11, NO_SCREEN};
    if (fixture == "menu_right_not_blank.txt") screen.right = RightColumn::Blank;
    ParseMenu(source, screen, false, diagnostics);
  } else if (fixture.rfind("tree_", 0) == 0) {
    ParseTree(source, diagnostics);
  } else if (fixture.rfind("lamp_", 0) == 0) {
    ParseLamp(source, diagnostics);
  }
  return diagnostics;
}

class SourceErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SourceErrorTest, GivenABrokenSourceWhenCompiledThenTheErrorNamesThePlaceAndTheFault) {
  const ErrorCase& c = GetParam();
  const Diagnostics diagnostics = CompileFixture(c.fixture);
  ASSERT_FALSE(diagnostics.Ok()) << c.fixture << " gave no error";
  const std::string expected = Fixture(std::string("errors/") + c.fixture) + c.expected;
  EXPECT_TRUE(diagnostics.Contains(expected))
      << "expected: " << expected << "\nfirst error: " << diagnostics.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    Articles, SourceErrorTest,
    ::testing::Values(
        ErrorCase{"article_dollar.txt", ":3:11: '$' cannot stand in a text: it ends a column"},
        ErrorCase{"article_not_in_font.txt",
                  ":3:4: character '\u00E9' (U+00E9) is not in the font"},
        ErrorCase{"article_asterisk.txt",
                  ":3:9: character '*' (U+002A) has a blank glyph in the font and would show as "
                  "a gap; write what it stands for in words"},
        ErrorCase{"article_backtick.txt",
                  ":3:13: character '`' (U+0060) has a blank glyph in the font and would show as "
                  "a gap"},
        ErrorCase{"article_tab_in_paragraph.txt", ":3:7: a tab is allowed only in a verbatim line"},
        ErrorCase{"article_word_too_long.txt",
                  ":3:1: the word 'Konstantynopolita\u0144czykowianeczkami' is 34 cells long; a "
                  "line holds 31"},
        ErrorCase{"article_verbatim_too_long.txt",
                  ":3:32: a verbatim line holds at most 31 cells (a tab counts 9); this one is 41"},
        ErrorCase{"article_no_title.txt",
                  ":1:1: an article begins with its title: a line starting with '# '"},
        ErrorCase{"article_not_utf8.txt", ":3:2: this line is not valid UTF-8"}));

INSTANTIATE_TEST_SUITE_P(
    Menus, SourceErrorTest,
    ::testing::Values(
        ErrorCase{"menu_heading_missing.txt",
                  ":5:1: line 3 of the left column holds the menu's heading"},
        ErrorCase{"menu_item_blank.txt",
                  ":10:1: item 2 (line 8) opens a screen, so its line needs a title"},
        ErrorCase{"menu_dead_item_has_text.txt",
                  ":10:1: item 2 (line 8) opens nothing in the tree, so its line stays blank"},
        ErrorCase{"menu_right_not_blank.txt",
                  ":19:1: the right column of M5 is blank in the tree (right column 'blank')"},
        ErrorCase{"menu_remark_off_item.txt",
                  ":15:1: line 3 of the right column: remarks stand only on the lines of items "
                  "that open a screen"},
        ErrorCase{"menu_line_too_long.txt",
                  ":9:32: a menu line holds at most 31 cells; this one is 40"},
        ErrorCase{"menu_no_right.txt", ": needs a [left] and a [right] section"}));

INSTANTIATE_TEST_SUITE_P(
    Trees, SourceErrorTest,
    ::testing::Values(
        ErrorCase{"tree_two_parents.txt",
                  ":2:35: A1 is already opened by M0; every screen has exactly one parent"},
        ErrorCase{"tree_wrong_back.txt",
                  ":3:20: the back of A1 must be M1, the menu that opens it"},
        ErrorCase{"tree_overlapping_runs.txt", ":2: A1: record 0 is already in the run of M0"},
        ErrorCase{"tree_gap_in_ids.txt", ": article A2 is missing"},
        ErrorCase{"tree_unreached.txt", ":2:1: M1 cannot be reached from M0"},
        ErrorCase{"tree_too_many_pages.txt",
                  ":2:14: an article has at most 20 pages (one lamp each)"},
        ErrorCase{"tree_kind_mismatch.txt",
                  ":2:5: A1 is named as an article but its kind is 'menu'"},
        ErrorCase{"tree_unknown_target.txt", ":1:38: 'A7' is not a screen of this tree"}));

INSTANTIATE_TEST_SUITE_P(
    Lamps, SourceErrorTest,
    ::testing::Values(
        ErrorCase{"lamp_glass_108.txt", ": the glass has 108 pixels; a lamp has 109"},
        ErrorCase{"lamp_base_too_wide.txt",
                  ":25:1: strip row 25 needs 5 outline pixels side by side (the base)"},
        ErrorCase{"lamp_glass_on_row_1.txt",
                  ":1:6: glass stands only in strip rows 2-23 (lamp rows 1-22)"},
        ErrorCase{"lamp_29_rows.txt", ": has 29 rows; the lamp is 30 rows (strip rows 1-30)"}));

TEST(DiagnosticsTest, GivenMoreErrorsThanAreKept_ThenTheFirstAreKeptInOrderAndAllCounted) {
  // A title, then a line of 250 characters the font lacks: an error for each, at its column.
  Diagnostics diagnostics;
  const SourceFile source = test::Source("# T\n" + std::string(250, '\x01') + "\n", "A1.txt");
  ParseArticle(source, diagnostics);
  EXPECT_FALSE(diagnostics.Ok());
  EXPECT_EQ(diagnostics.Count(), 250u);
  ASSERT_EQ(diagnostics.Errors().size(), Diagnostics::KEPT_ERRORS);
  for (size_t i = 0; i < Diagnostics::KEPT_ERRORS; ++i) {
    EXPECT_EQ(diagnostics.Errors()[i],
              "A1.txt:2:" + std::to_string(i + 1) + ": character U+0001 is not in the font");
  }
  EXPECT_FALSE(diagnostics.Contains("A1.txt:2:201:"));
}

TEST(DiagnosticsTest, GivenACharacterOutsideTheFont_ThenItsMessageNamesItAndItsCodePoint) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"\x7F", "1:1: character U+007F is not in the font"},
      {"\xC3\xA9", "1:1: character '\u00E9' (U+00E9) is not in the font"},
      {"\xEF\xBF\xBD", "1:1: character '\uFFFD' (U+FFFD) is not in the font"},
      {"\xF0\x9F\x98\x80", "1:1: character '\U0001F600' (U+1F600) is not in the font"},
      {"\xF4\x8F\xBF\xBF", "1:1: character '\U0010FFFF' (U+10FFFF) is not in the font"},
  };
  for (const Case& c : cases) {
    Diagnostics diagnostics;
    ParseArticle(test::Source(c.text, "A1.txt"), diagnostics);
    EXPECT_TRUE(diagnostics.Contains(std::string("A1.txt:") + c.expected))
        << c.expected << "\nfirst error: " << diagnostics.Errors().front();
  }
}

}  // namespace
}  // namespace issuec
