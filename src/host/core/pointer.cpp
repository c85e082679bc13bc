#include "host/core/pointer.h"

#include "pc/emu/mouse_driver.h"

namespace host {
namespace {

// The driver's ratio: 8 mickeys per 8 columns across, 16 per 8 rows down. A move of more
// than one mickey goes a little further than that ratio says (the driver's sensitivity), so
// the whole distance lands near the place, and single mickeys, which go exactly a column or
// half a row, finish the way.
constexpr int kMickeysPerColumn = emu::MouseDriver::kMickeysPer8X / 8;
constexpr int kMickeysPerRow = emu::MouseDriver::kMickeysPer8Y / 8;
constexpr int kMaxSteps = 4;
// A step of the coarsest grid takes 16 single mickeys (16 units across in 40-column text, 8
// rows down in text at half a row a mickey): that many with no change and the pointer stands
// at the end of its range.
constexpr int kMickeysPerGridStepAtMost = 16;

enum class Axis { Across, Down };

int Coordinate(emu::Machine& machine, Axis axis) {
  return axis == Axis::Across ? machine.MouseX() : machine.MouseY();
}

// Single mickeys towards `target` until the pointer reaches it, passes it (a grid coarser
// than a unit can step over it) or stops at the end of its range.
void ApproachByMickeys(emu::Machine& machine, Axis axis, int target) {
  int position = Coordinate(machine, axis);
  const int direction = target > position ? 1 : -1;
  int unchanged = 0;
  while (direction * (target - position) > 0 && unchanged < kMickeysPerGridStepAtMost) {
    if (axis == Axis::Across) {
      machine.MouseMotion(direction, 0);
    } else {
      machine.MouseMotion(0, direction);
    }
    const int now = Coordinate(machine, axis);
    unchanged = now == position ? unchanged + 1 : 0;
    position = now;
  }
}

}  // namespace

DriverPointer ReadDriverPointer(emu::Machine& machine) {
  return DriverPointer{machine.MouseX(), machine.MouseY(), machine.MousePositionsSet()};
}

void MovePointerTo(emu::Machine& machine, int column, int row) {
  for (int step = 0; step < kMaxSteps; ++step) {
    const DriverPointer before = ReadDriverPointer(machine);
    if (before.column == column && before.row == row) return;
    machine.MouseMotion((column - before.column) * kMickeysPerColumn,
                        (row - before.row) * kMickeysPerRow);
    const DriverPointer after = ReadDriverPointer(machine);
    if (after.column == before.column && after.row == before.row) break;
  }
  ApproachByMickeys(machine, Axis::Across, column);
  ApproachByMickeys(machine, Axis::Down, row);
}

}  // namespace host
