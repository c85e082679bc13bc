// The fixture content's tables and texts; the images are generated beside it.
#include "fixture_content.h"

#include <cstdint>

#include "content/content.h"

namespace {

constexpr char kBlock0[] =
    "ab\r\nc$"
    "d$"
    "a$"
    "b$"
    "c$"
    "ab\tc\r\nd$"
    "\ta\r\n\t\ta$"
    "ab\rc$"
    "ab\nc$"
    "a$b$"
    "$"
    "\x01\x0B\x1F"
    "a$"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\na$"
    "#$"
    "~$";

// Exactly four bytes, so that a walk past them is caught by the address sanitizer.
constexpr uint8_t kBlock1[4] = {'a', 'b', 'c', 'd'};

constexpr uint32_t TextStart(int n) {
  uint32_t offset = 0;
  for (int seen = 0; seen < n; ++offset) {
    if (kBlock0[offset] == '$') ++seen;
  }
  return offset;
}

}  // namespace

TextRef FixtureRef(FixtureText text) { return TextRef{0, TextStart(static_cast<int>(text))}; }

const uint16_t SCREEN_COUNT = 2;
const ScreenEntry ScreenTable[] = {
    {ScreenKind::Menu,
     0,
     0,
     1,
     1,
     {1, NO_SCREEN, NO_SCREEN, NO_SCREEN, NO_SCREEN, NO_SCREEN, NO_SCREEN, NO_SCREEN, NO_SCREEN,
      NO_SCREEN},
     NO_SCREEN},
    {ScreenKind::Article,
     1,
     1,
     2,
     0,
     {NO_SCREEN, NO_SCREEN, NO_SCREEN, NO_SCREEN, NO_SCREEN, NO_SCREEN, NO_SCREEN, NO_SCREEN,
      NO_SCREEN, NO_SCREEN},
     0},
};

const uint16_t PAGE_RECORD_COUNT = 3;
const PageRecord PageTable[] = {
    {{0, TextStart(0)}, {0, TextStart(1)}},
    {{0, TextStart(2)}, {0, TextStart(3)}},
    {{0, TextStart(3)}, {0, TextStart(4)}},
};

const uint16_t TEXT_BLOCK_COUNT = 2;
const uint8_t* const TextBlocks[] = {reinterpret_cast<const uint8_t*>(kBlock0), kBlock1};
const uint32_t TextBlockSizes[] = {sizeof kBlock0, sizeof kBlock1};
