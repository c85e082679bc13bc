// The navigation tests' tables and texts; the font, palette and frame pieces are the program
// tests' generated fixture images.
#include "navigation_content.h"

#include <cstdint>

#include "content/content.h"

namespace {

#define CRLF "\r\n"
#define CRLF3 CRLF CRLF CRLF
#define CRLF4 CRLF CRLF CRLF CRLF
#define CRLF7 CRLF3 CRLF4

constexpr char kBlock0[] =
    // 0, 1: M0, items 1, 3, 5 and 7 on lines 7, 9, 11 and 13; no remarks.
    CRLF7 "ab" CRLF CRLF "c" CRLF CRLF "d" CRLF CRLF
          "ab$"
          "$"
    // 2, 3: M1, a heading on line 3, ten items on lines 7-16, a '#' block on item 5; remarks.
    CRLF3 "abcd" CRLF4 "a" CRLF "b" CRLF "c" CRLF "d" CRLF "#" CRLF "ab" CRLF "cd" CRLF "a" CRLF
          "b" CRLF "c$" CRLF7 "d" CRLF "c" CRLF "b$"
    // 4, 5: M2, a heading and three items.
    CRLF3 "dc" CRLF4 "a" CRLF "b" CRLF
          "c$"
          "$"
          // 6 onwards: 21 article column texts.
          "a$"
          "b$"
          "c$"
          "d$"
          "ab$"
          "ac$"
          "ad$"
          "ba$"
          "bc$"
          "bd$"
          "ca$"
          "cb$"
          "cd$"
          "da$"
          "db$"
          "dc$"
          "abc$"
          "abd$"
          "acd$"
          "bcd$"
          "abcd$";

#undef CRLF7
#undef CRLF4
#undef CRLF3
#undef CRLF

constexpr uint32_t TextStart(int n) {
  uint32_t offset = 0;
  for (int seen = 0; seen < n; ++offset) {
    if (kBlock0[offset] == '$') ++seen;
  }
  return offset;
}

constexpr TextRef Text(int n) { return TextRef{0, TextStart(n)}; }
constexpr PageRecord Page(int left, int right) { return PageRecord{Text(left), Text(right)}; }
constexpr int kArticleText = 6;
constexpr PageRecord Article(int page) {
  return Page(kArticleText + page, kArticleText + page + 1);
}

constexpr uint8_t N = NO_SCREEN;

}  // namespace

const uint8_t* NavArticleText(int n) {
  return reinterpret_cast<const uint8_t*>(kBlock0) + TextStart(kArticleText + n);
}

const uint16_t SCREEN_COUNT = 7;
const ScreenEntry ScreenTable[] = {
    {ScreenKind::Menu, 0, 0, 1, 7, {NAV_M1, N, NAV_M2, N, NAV_A1, N, NAV_A2, N, N, N}, N},
    {ScreenKind::Menu,
     1,
     1,
     1,
     10,
     {NAV_A1, NAV_A2, NAV_A3, NAV_A1, NAV_A1, NAV_A1, NAV_A1, NAV_A1, NAV_A1, NAV_A1},
     NAV_M0},
    {ScreenKind::Menu, 2, 2, 1, 3, {NAV_A4, NAV_A1, NAV_A2, N, N, N, N, N, N, N}, NAV_M0},
    {ScreenKind::Article, 1, 3, 4, 0, {N, N, N, N, N, N, N, N, N, N}, NAV_M1},
    {ScreenKind::Article, 2, 7, 1, 0, {N, N, N, N, N, N, N, N, N, N}, NAV_M1},
    {ScreenKind::Article, 3, 8, 20, 0, {N, N, N, N, N, N, N, N, N, N}, NAV_M1},
    {ScreenKind::Article, 4, 28, 2, 0, {N, N, N, N, N, N, N, N, N, N}, NAV_M2},
};

// A1 pages 0-3 show texts 0-4, A2 texts 5-6, A3 texts 0-20, A4 texts 7-9 (article texts).
const uint16_t PAGE_RECORD_COUNT = 30;
const PageRecord PageTable[] = {
    Page(0, 1),  Page(2, 3),   Page(4, 5),  Article(0),  Article(1),  Article(2),
    Article(3),  Page(11, 12), Article(0),  Article(1),  Article(2),  Article(3),
    Article(4),  Article(5),   Article(6),  Article(7),  Article(8),  Article(9),
    Article(10), Article(11),  Article(12), Article(13), Article(14), Article(15),
    Article(16), Article(17),  Article(18), Article(19), Article(7),  Article(8),
};

const uint16_t TEXT_BLOCK_COUNT = 1;
const uint8_t* const TextBlocks[] = {reinterpret_cast<const uint8_t*>(kBlock0)};
const uint32_t TextBlockSizes[] = {sizeof kBlock0};
