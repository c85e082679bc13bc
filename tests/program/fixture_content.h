// The small content the program's unit tests are built with: a two-screen tree (M0 opens the
// two-page article A1), a few column texts for the layout cases, and a block with no '$'.
#pragma once

#include <cstdint>

#include "content/content.h"

enum class FixtureText : uint8_t {
  MenuLeft,
  MenuRight,
  Article0,
  Article1,
  Article2,
  WorkedExample,  // a b TAB c CR LF d $
  Tabs,           // TAB a CR LF TAB TAB a $
  CrAlone,        // a b CR c $
  LfAlone,        // a b LF c $
  DollarInside,   // a $ b $: the b is a text of its own that the a column never reaches
  DollarInsideRest,
  OnlyDollar,
  ControlBytes,  // 01h 0Bh 1Fh a $
  Line20,        // 20 x CR LF, then a $
  InkedCell,     // '#' $: a glyph inked in rows 0-10, all four columns
  Transparent,   // '~' $: a glyph of 5Eh bytes, which are not ink
};

TextRef FixtureRef(FixtureText text);

// Block 1 holds "abcd" and nothing else: a text whose '$' is missing.
inline constexpr TextRef kNoDollarText{1, 0};
