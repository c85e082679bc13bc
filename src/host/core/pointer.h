// The mouse driver's pointer as the hosts see it: where it stands, where the reader draws its
// cursor for it, and moving it to a place rather than by a distance.
#pragma once

#include <cstdint>

#include "content/screen_layout.h"
#include "pc/emu/machine.h"

namespace host {

struct DriverPointer {
  int column = 0;
  int row = 0;
  uint64_t positions_set = 0;  // grows each time the program sets the position (function 4)
};

// The driver's pointer (with no driver loaded it never moves).
DriverPointer ReadDriverPointer(emu::Machine& machine);

// Sends the mickeys that bring the driver's pointer to column `column`, row `row` (in the
// driver's coordinates), as a hand on the mouse would: it ends there, clamped to the driver's
// range as any motion is, or on a grid coarser than a unit (mode 13h: even columns) on the
// grid step it reaches first.
void MovePointerTo(emu::Machine& machine, int column, int row);

// Where the reader draws its cursor for the driver's pointer (CURSOR_COLUMN_ORIGIN). The window
// uses this to keep the hidden host pointer and the cursor together.
inline constexpr int kCursorScale = 2;
inline int ScreenXForColumn(int column) { return kCursorScale * (column - CURSOR_COLUMN_ORIGIN); }
inline int ScreenYForRow(int row) { return kCursorScale * row; }
inline int ColumnForScreenX(int x) { return x / kCursorScale + CURSOR_COLUMN_ORIGIN; }
inline int RowForScreenY(int y) { return y / kCursorScale; }

}  // namespace host
