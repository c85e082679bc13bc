// Moving the mouse driver's pointer to a place, as `mouse-at` and the web page's pointer do,
// on a fresh emulated PC in mode 13h: the driver's motion goes a little further than its
// ratio for moves of more than a mickey, and it reports even columns only.
#include "host/core/pointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace host {
namespace {

struct Range {
  int low, high;
};

struct Place {
  int column, row;
};

class PointerTest : public testing::Test {
 protected:
  PointerTest() : machine_(Config()) {
    emu::Bind(&machine_);
    pc::BiosSetMode(0x13);
  }
  ~PointerTest() override { emu::Bind(nullptr); }

  static emu::MachineConfig Config() {
    emu::MachineConfig config{std::filesystem::path(testing::TempDir()), true};
    config.sound = false;
    return config;
  }
  // The program's calls: the ranges (functions 7 and 8) and the position (function 4).
  static void Int33(uint16_t function, int cx, int dx) {
    pc::Regs regs;
    regs.ax = function;
    regs.cx = static_cast<uint16_t>(cx);
    regs.dx = static_cast<uint16_t>(dx);
    pc::Int33(regs);
  }
  void Start(Range columns, Range rows, Place at) {
    Int33(7, columns.low, columns.high);
    Int33(8, rows.low, rows.high);
    Int33(4, at.column, at.row);
  }
  // The place clamped to the ranges: the row exactly, the column on the driver's even grid,
  // so an odd one within one of it.
  void ExpectAt(Range columns, Range rows, Place place) {
    const int column = std::clamp(place.column, columns.low, columns.high);
    const int row = std::clamp(place.row, rows.low, rows.high);
    const DriverPointer pointer = ReadDriverPointer(machine_);
    EXPECT_EQ(pointer.row, row);
    EXPECT_EQ(pointer.column & 1, 0) << pointer.column;
    EXPECT_LE(std::abs(pointer.column - column), 1) << pointer.column << " for " << column;
    if ((column & 1) == 0) {
      EXPECT_EQ(pointer.column, column);
    }
  }

  emu::Machine machine_;
};

constexpr Range kColumns{0, 639};
constexpr Range kRows{0, 199};
constexpr Range kNarrowColumns{129, 438};
constexpr Range kNarrowRows{131, 149};

struct MoveCase {
  const char* name;
  Range columns, rows;
  Place from, to;
};

// Moves that used to end a row or two columns short: a move of one row up from a whole row
// went 1.00056 rows and stopped on the row beyond, and the way back overshot again.
const MoveCase kShortMoves[] = {
    {"a row up from a whole row", kColumns, kRows, {320, 140}, {320, 139}},
    {"a row up from the bottom", kColumns, kRows, {184, 199}, {184, 198}},
    {"a row up and columns right", kColumns, kRows, {184, 199}, {188, 198}},
    {"a row up at the left end", kColumns, kRows, {0, 140}, {4, 139}},
    {"two columns left from the end of a range",
     kNarrowColumns,
     kNarrowRows,
     {438, 149},
     {436, 148}},
    {"a row up at the start of a range", kNarrowColumns, kNarrowRows, {129, 140}, {134, 139}},
};

TEST_F(PointerTest, GivenMovesThatEndedShort_WhenMoved_ThenThePointerEndsOnThePlace) {
  for (const MoveCase& c : kShortMoves) {
    SCOPED_TRACE(c.name);
    Start(c.columns, c.rows, c.from);
    MovePointerTo(machine_, c.to.column, c.to.row);
    ExpectAt(c.columns, c.rows, c.to);
  }
}

// Every place a few steps around starts at the ends and in the middle of two ranges,
// including places beyond them, and far places.
TEST_F(PointerTest, GivenStartsAtTheEndsAndInside_WhenMovedAround_ThenEachMoveEndsOnThePlace) {
  for (const auto& [columns, rows] : {std::pair{kColumns, kRows}, {kNarrowColumns, kNarrowRows}}) {
    for (const int column : {columns.low, columns.low + 1, 320, columns.high - 1, columns.high}) {
      for (const int row : {rows.low, rows.low + 1, 140, rows.high - 1, rows.high}) {
        for (int dx = -5; dx <= 5; ++dx) {
          for (int dy = -3; dy <= 3; ++dy) {
            SCOPED_TRACE(testing::Message()
                         << "from " << column << "," << row << " by " << dx << "," << dy);
            Start(columns, rows, {column, row});
            MovePointerTo(machine_, column + dx, row + dy);
            ExpectAt(columns, rows, {column + dx, row + dy});
          }
        }
      }
    }
  }
}

// One move after another, as a pointer dragged about: each starts where the last left the
// fractions of a unit.
TEST_F(PointerTest, GivenMoveAfterMove_WhenMovedFarAndNear_ThenEachEndsOnThePlace) {
  Start(kColumns, kRows, {320, 100});
  const Place places[] = {{44, 198}, {43, 197},  {640, 250}, {637, 198}, {-30, -4},
                          {1, 1},    {188, 199}, {187, 198}, {500, 3},   {499, 2}};
  for (const Place& place : places) {
    SCOPED_TRACE(testing::Message() << "to " << place.column << "," << place.row);
    MovePointerTo(machine_, place.column, place.row);
    ExpectAt(kColumns, kRows, place);
  }
}

}  // namespace
}  // namespace host
