// The web host's input, as the page queues it (host/web/browser.h: four 32-bit numbers an
// event), through the pure parts the host decodes it with: the key table by index, and the
// pointer placed at a screen pixel through the mouse driver of a fresh emulated PC in mode 13h. The
// first eight bytes give the driver's ranges, as a program would set them (int 33h functions 7 and
// 8). Every key index inside the table must give a PC key; a pointer placed at a pixel must end at
// that place clamped to the driver's range, on its grid, wherever it stood and whatever it kept
// over.
// Kept out: the page's own queueing (page.js) and its event switch (page.cpp), which call the
// browser; they pass these same numbers on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/core/key_positions.h"
#include "host/core/pointer.h"
#include "host/web/browser.h"
#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_web_input: %s: %s\n", what, detail.c_str());
  std::abort();
}

uint16_t Read16(const uint8_t* data) { return static_cast<uint16_t>(data[0] | data[1] << 8); }

struct Range {
  int low, high;
};

Range SetRange(uint16_t function, uint16_t a, uint16_t b) {
  pc::Regs regs;
  regs.ax = function;
  regs.cx = a;
  regs.dx = b;
  pc::Int33(regs);
  return {std::min(a, b), std::max(a, b)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  emu::MachineConfig config;
  config.dos_directory = "/nonexistent";
  config.sound = false;
  emu::Machine machine(config);
  emu::Bind(&machine);
  pc::BiosSetMode(0x13);  // the mode the driver believes in while the magazine runs
  // Ranges a screen could use: the driver keeps them within 16 bits, the host within int.
  const Range columns = SetRange(7, Read16(data) % 2048, Read16(data + 2) % 2048);
  const Range rows = SetRange(8, Read16(data + 4) % 2048, Read16(data + 6) % 2048);
  data += 8;
  size -= 8;

  const auto keys = host::PositionedKeys();
  for (; size >= sizeof(host::web::InputEvent);
       data += sizeof(host::web::InputEvent), size -= sizeof(host::web::InputEvent)) {
    host::web::InputEvent event;
    std::memcpy(&event, data, sizeof event);
    switch (event.kind) {
      case host::web::InputKind::KeyDown:
      case host::web::InputKind::KeyUp:
      case host::web::InputKind::KeyTap: {
        if (event.a < 0 || static_cast<size_t>(event.a) >= keys.size()) break;
        const host::PcKey key = keys[static_cast<size_t>(event.a)].pc;
        if (key.make_code == 0 || key.make_code >= 0x80) {
          Broken("a key index gives no make code", std::to_string(event.a));
        }
        if (event.kind == host::web::InputKind::KeyUp) {
          machine.KeyUp(key.make_code, key.extended);
        } else {
          machine.KeyDown(key.make_code, key.extended);
        }
        break;
      }
      case host::web::InputKind::PointerAt:
      case host::web::InputKind::TouchTap: {
        const int column = host::ColumnForScreenX(std::max(0, event.a));
        const int row = host::RowForScreenY(std::max(0, event.b));
        host::MovePointerTo(machine, column, row);
        const host::DriverPointer pointer = host::ReadDriverPointer(machine);
        // In mode 13h the driver reports even columns only, as real ones do: the nearest even
        // column to the place, within one of it.
        const int want_column = std::clamp(column, columns.low, columns.high);
        const int want_row = std::clamp(row, rows.low, rows.high);
        if ((pointer.column & 1) != 0 || std::abs(pointer.column - want_column) > 1 ||
            pointer.row != want_row) {
          Broken("the pointer did not reach its place",
                 std::to_string(pointer.column) + "," + std::to_string(pointer.row) + " for " +
                     std::to_string(want_column) + "," + std::to_string(want_row));
        }
        break;
      }
      case host::web::InputKind::PointerBy:
        machine.MouseMotion(event.a / 256, event.b / 256);
        break;
      case host::web::InputKind::Button:
        if (event.a == 0 || event.a == 1) machine.MouseButton(event.a, event.b != 0);
        break;
      default:
        break;
    }
  }
  emu::Bind(nullptr);
  return 0;
}
